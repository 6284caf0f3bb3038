// LuaHelp: the scripts' utility toolbox. Each family of members lives in its own source file and
// registers itself for the scripts from there: the platform-SDK bridge, names and small text helpers
// (LuaHelp.cpp), pointer and screen tests (LuaHelpPointer.cpp), ray casts and the map camera's helpers
// (LuaHelpRays.cpp), chunk placement (LuaHelpPlacement.cpp), colours, alphas and texts of visuals
// (LuaHelpVisuals.cpp), skeletal-animation callbacks (LuaHelpSkeleton.cpp), text measuring
// (LuaHelpText.cpp) and object tests and diagnostics (LuaHelpObjects.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Ray.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/physics/RaycastHit.h"
#include "platform/reflect/Value.h"
#include "platform/render/AnimationState.h"

namespace slg::platform {
class AudioSource;
class CanvasGroup;
class Image;
class Object;
class SkeletonGraphic;
class SpriteRenderer;
class Stopwatch;
class Text;
class TextMesh;
struct RaycastResult;
}  // namespace slg::platform

namespace slg {

class LuaHelp {
  public:
    // Local milliseconds when the scripts' start-up began.
    static inline std::int64_t loadingTime = 0;
    // The scene the scene cleaner loads next.
    static inline std::string sChangeScene = "StartScene";
    // The Android bridge: class and static method taking one text and giving one text.
    static inline std::string appClsName = "com.game.app.FuncFromNative";
    static inline std::string appMethodName = "nativeCall";

    // One registered skeletal-animation completion callback: the graphic and the handler subscribed
    // to its animation state's completion (kept under `listenerId` there).
    struct skelAnimData {
        platform::Ref<platform::SkeletonGraphic> sg;
        platform::AnimationState::Listener callback;
        platform::AnimationState::ListenerId listenerId = 0;
    };
    static inline std::vector<skelAnimData> _listSkelAnim;
    // Restores every process-wide value above to its start-of-process value.
    static void ResetForTests();

    // "android", "ios", or "win" for every other platform.
    static std::string GetPlatform();
    // The device's system language as the engine names it ("ChineseSimplified", "English", ...).
    static std::string GetSysLang();

    // Calls the platform SDK with a JSON command text and gives its JSON answer; never raises: a failed
    // call gives "{}" and a log line.
    static std::string CallSDK(const std::string& clsName, const std::string& funcName,
                               const std::string& param);
    static std::string CallSDKEx(const std::string& param);

    // Sends the tracking point {"cmd":"upload","tag":tag,"msg":msg}; never raises.
    static void Upload(const std::string& tag, const std::string& msg);
    // Asks the SDK to open `url` in its browser.
    static void ShowWebView(const std::string& url, const std::string& type);
    // Opens the customer-service page with the player's identifiers.
    static void OpenCallCenter();
    // The query text of the customer-service page before encoding.
    static std::string CallCenterQuery();

    // Byte i of the UTF-8 text XOR (2 * i) & 0xFF, written as lower-case hex: "abc" gives "616067".
    static std::string UrlEncode(std::string_view res);
    static std::string MD5EnCode(std::string_view message);
    // `len` characters drawn uniformly from 0-9 and a-z.
    static std::string RandString(int len);

    // ---- pointer and screen tests (the mouse position, or the primary touch, in screen pixels)
    static platform::Vector3 PointerPosition();
    // The UI objects under the pointer, topmost first.
    static std::vector<platform::RaycastResult> UiHitsUnderPointer();
    // Whether the pointer is over UI; a "BlankMaskLayer" among the hits does not count by itself.
    static bool IsPointerOverSceneObject();
    // How many UI objects lie above the blank mask layers under the pointer (see the .cpp).
    static int PointerOverSceneObjectCount();
    static bool IsOutSideScreen();
    // `x` limited to at most `max`, then to at least `min`.
    static float fitMinMax(float x, float min, float max);
    // The pointer limited to the screen (x to 0..width, y to 0..height), z unchanged.
    static platform::Vector3 getFitMousePos();

    // ---- ray casts against colliders; an empty hit (no collider) when nothing is hit
    static platform::Ray GetRay();
    static platform::RaycastHit RayCast(int mask, float distance);
    static std::vector<platform::RaycastHit> RayCastAll(int mask, float distance);
    static platform::RaycastHit TryGetRaycastHit(const platform::Vector2& touch, int mask);
    static std::vector<platform::RaycastHit> SphereCastAll(const platform::Vector3& pos, float angle,
                                                           float distance, float radius, int layerMask);
    // The cotangent of the map camera's 42-degree pitch: its height over its distance along z.
    static constexpr float kCameraHeightToDistance = 1.1106125f;
    static platform::Vector3 GetCameraPosByTarget(float height, const platform::Vector3& Target);
    static platform::Vector3 GetMapPosByCamera(const platform::Vector3& CameraPos);

    // ---- map chunk placement; `obj` is a scene object or any component of one
    static void SetMapChunckOne(platform::Object* obj, const platform::Vector3& position,
                                const platform::Vector3& angles, const platform::Vector3& scale, float vx,
                                float vy, float vr, float size, int layer);
    static void ReturnMapChunckOne(platform::Object* obj, const platform::Vector3& position, int layer);
    static void SetScale(platform::Object* o, float scale);

    // ---- colours, alphas and texts of visuals; a missing visual is an error (std::invalid_argument)
    // that reaches the calling script
    static platform::Color GetImageColor(platform::Image* img);
    static void SetImageColor(platform::Image* image, float r, float g, float b, float a);
    static void SetImageAlpha(platform::Image* image, float alpha);
    static platform::Color GetTextColor(platform::Text* txt);
    static void SetTextColor(platform::Text* text, float r, float g, float b, float a);
    static void SetTextAlpha(platform::Text* text1, float alpha);
    static void SetTextTxt(platform::Text* txt, const std::string& str);
    static platform::Color GetTextMeshColor(platform::TextMesh* txt);
    static void SetTextMeshColor(platform::TextMesh* text, float r, float g, float b, float a);
    static void SetTextMeshAlpha(platform::TextMesh* text1, float alpha);
    static void SetTextMeshTxt(platform::TextMesh* txt, const std::string& str);
    static platform::Color GetSpriteRendererColor(platform::SpriteRenderer* spr);
    static void SetSpriteRendererColor(platform::SpriteRenderer* spr, float r, float g, float b, float a);
    static void SetSpriteRendererAlpha(platform::SpriteRenderer* spr, float alpha);
    static float GetCanvasGroupAlpha(platform::CanvasGroup* canvasGroup);
    static void SetCanvasGroupAlpha(platform::CanvasGroup* canvasGroup, float a);

    // ---- skeletal-animation completion callbacks
    // Subscribes a handler that calls `ClickEvent` whenever `animation`'s animation completes.
    static void SkelAnimAddCallBack(platform::SkeletonGraphic* animation,
                                    platform::Value::Function ClickEvent);
    // Removes the first registration of `animation`; nothing when there is none.
    static void SkelAnimRemoveCallBack(platform::SkeletonGraphic* animation);
    // Drops every registration; graphics already destroyed are skipped, their handlers still go.
    static void ClearAllSkelAnimCallBack();

    // ---- text measuring with the built-in font "Arial.ttf"
    // The longest prefix of `message` (in characters) whose width at font size `size` fits `maxLen`,
    // or, with `append` and room left, `message` padded with copies of `strAppend` up to `maxLen`.
    static std::string GetStringByLen(const std::string& message, int maxLen, int size, bool append,
                                      const std::string& strAppend);
    // The summed advances of a UTF-8 text's characters at a font size.
    static int MeasureWidth(std::string_view text, int size);

    // ---- object tests and diagnostics
    // Whether an engine object reference is missing or its object destroyed.
    static bool JudgeIsNull(platform::Object* o);
    static bool AudioSourceIsNull(platform::AudioSource* audio);
    // The stopwatch's text form.
    static std::string GetNodeInfo(const platform::Stopwatch& o);
    static void TestSDK();
    static void profilerStart(const std::string& startStr);
    static void profilerEnd();

    // Logs "TestHotFix" (a script patch replaces it to prove hot fixes reach native calls).
    void TestHotFix() const;
};

}  // namespace slg
