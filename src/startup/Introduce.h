// Introduce: the introduction scene's component. It plays the introduction video into a render
// texture of the blur layer's pool that a raw image shows; the texture is taken when the video's object
// is active and handed back to the pool when the component goes.
#pragma once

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

  protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace slg
