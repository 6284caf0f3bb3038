// PersistentLayer: the one component that lives for the whole run, across scene loads. Its frame step
// drives the shell (update engines, the scripts' incremental start-up, the frame-rate counter, touches
// on script-bound objects, the back key, screen rotations); its timers send the server heartbeat and
// the memory report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/runtime/Screen.h"

namespace slg::platform {
class Text;
}

namespace slg {

class LuaBehaviour;

class PersistentLayer : public platform::MonoBehaviour {
  public:
    static constexpr float kPingInterval = 5.0f;       // countdown seconds between heartbeats
    static constexpr float kTouchRayLength = 5000.0f;  // world units a touch ray reaches

    // The registered layer; made (on a new scene object, and registered) when there is none.
    static PersistentLayer* Instance();
    // The registered layer, without making one.
    static PersistentLayer* Registered() { return instance_.get(); }

    platform::Ref<platform::Text> txtFPS;         // where the frame rate is shown; none: not shown
    std::vector<int> maskList{0, 9, 12, 13, 20};  // physics layers touch rays hit from the start
    std::int32_t mask = 0;                        // built from maskList when the layer starts
    bool BApplicationQuit = false;
    bool bShowLog = false;              // the frame-rate counter runs while set
    std::int64_t pingTime = 0;          // local ms when the last heartbeat went out
    bool goPing = true;                 // free to send the next heartbeat
    std::int64_t missedHeartbeats = 0;  // heartbeats unanswered in a row
    float Interval = kPingInterval;
    bool isTouch = false;
    platform::Ref<LuaBehaviour> selectedObj;  // the script-bound object the current press began on
    bool isIosLiuhai = false;                 // iOS with a safe area narrower than the screen (a notch)
    bool initLua = false;                     // the scripts' incremental start-up runs
    float updateInterval = 1.0f;
    float accum = 0.0f, frames = 0.0f, timeleft = 0.0f, lastSample = 0.0f, gotIntervals = 0.0f;
    float fps = 15.0f;
    bool isKeyDown = false;
    platform::ScreenOrientation orientation = platform::ScreenOrientation::AutoRotation;
    int screen_width_now = 0;
    int screen_height_now = 0;

    void ResetPing();
    void Pong();
    void StartInitLua();
    void EndInitLua();
    float GetFPS() const { return fps; }
    // Throws std::out_of_range unless the layer is 0 to 31.
    void SetMaskLayer(int addMask);
    void closeMaskLayer(int closeMask);
    void Clear() { selectedObj.reset(); }
    void Init() {}

    // The timed steps (called by name through the scheduler).
    void UpdatePing();
    void ShowMemory();

    // The text handed to the scripts' rotation handler for an orientation and a notch rectangle.
    static std::string RotationText(platform::ScreenOrientation orientation, const platform::Rect& notch);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    void UpdateFrameRate();
    void TrackTouch();
    void PickTouched();
    void CheckBackKey();
    void CheckRotation();
    platform::Rect NotchRect() const;

    static inline platform::Ref<PersistentLayer> instance_;
    int afterUpdateHook_ = -1;
};

}  // namespace slg
