// Introduce: the introduction scene's component. It plays the introduction video into a render
// texture that a raw image shows; the texture is taken when the video's object is active and handed
// back when the component goes.
#pragma once

#include <functional>

#include "platform/assets/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/VideoPlayer.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/RawImage.h"

namespace slg {

class Introduce : public platform::MonoBehaviour {
  public:
    platform::Ref<platform::VideoPlayer> vp;
    platform::Ref<platform::RawImage> ri;
    platform::AssetRef<platform::RenderTexture> rt;  // none until taken

    // Where the texture comes from and goes back to: the blur layer's pool once it is installed
    // (its GetRT and CollectRT), the engine's temporary textures at screen size until then.
    static inline std::function<platform::AssetRef<platform::RenderTexture>()> takeTexture;
    static inline std::function<void(const platform::AssetRef<platform::RenderTexture>&)> returnTexture;

  protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace slg
