// ScriptableRenderer: gathers the passes of one camera render.
#pragma once

#include <vector>

#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/ScriptableRenderPass.h"

namespace slg::platform {

class ScriptableRenderer {
  public:
    void EnqueuePass(ScriptableRenderPass* pass) {
        if (pass) passes_.push_back(pass);
    }
    // The camera's colour target.
    RenderTargetIdentifier cameraColorTarget() const { return BuiltinRenderTextureType::CameraTarget; }
    const std::vector<ScriptableRenderPass*>& passes() const { return passes_; }

  private:
    std::vector<ScriptableRenderPass*> passes_;
};

}  // namespace slg::platform
