// BlurLayer: a full-screen raw image that shows a blurred capture of the screen behind a window. The
// blur passes of the render pipeline write into `ActiveRT` when armed: `OnSceneShot` arms the scene
// blur for the next eligible camera render, `OnSceneUIShot` the UI blur for the next two; at the end
// of that frame the scripts' "LuaBlur" callback runs and they show the image as they like, until
// `OnSceneShotRelease`. Capture textures come from a small pool of screen-sized render textures; each
// layer holds one from its first arming until it is destroyed.
#pragma once

#include <deque>
#include <optional>

#include "platform/assets/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/Coroutine.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg::platform {
class RawImage;
}

namespace slg {

class BlurLayer : public platform::MonoBehaviour {
  public:
    using Texture = platform::AssetRef<platform::RenderTexture>;

    // Textures the pool holds after InitRTPool.
    static constexpr int kPoolSize = 4;
    // Camera renders the UI blur covers once armed.
    static constexpr int kUIRenders = 2;
    static constexpr const char* kCaptureRoutine = "CaptureRoutine";

    platform::Ref<platform::RawImage> rawImg;
    // This layer's capture texture.
    Texture CurRT;

    // The scene blur is armed.
    static inline bool Open = false;
    // Camera renders left for the UI blur.
    static inline int OpenUI = 0;
    // The texture the passes write to.
    static inline Texture ActiveRT;
    static inline std::optional<std::deque<Texture>> RTPool;
    // Vertical scale of rawImg: -1 on phones, whose captures come out upside down.
    static inline int RTRotate = 1;

    // Sets the platform flip and fills the pool once.
    static void InitRTPool();
    // A texture from the pool, or a new screen-sized one when the pool is empty or not made yet.
    static Texture GetRT();
    // Hands a texture back to the pool (once; none is ignored).
    static void CollectRT(const Texture& rt);
    // Forgets the pool, the armed state and the flip.
    static void ResetForTests();

    void OnSceneShot();
    void OnSceneUIShot();
    void OnSceneShotRelease();
    int GetBlurIndex() const { return OpenUI; }
    // Puts the layer one draw order below window Count - 1 of the top layer (19 while the scene blur
    // is armed).
    void UpdateMask(int Count);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Arm();
    platform::Coroutine CaptureRoutine();
};

}  // namespace slg
