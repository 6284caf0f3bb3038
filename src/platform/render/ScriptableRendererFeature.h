// ScriptableRendererFeature: a piece of the render pipeline that adds passes to camera renders.
#pragma once

#include <string>

#include "platform/render/RenderingData.h"
#include "platform/render/ScriptableRenderer.h"

namespace slg::platform {

class ScriptableRendererFeature {
  public:
    virtual ~ScriptableRendererFeature() = default;

    std::string name;
    bool isActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }

    // Once, when the feature joins the pipeline.
    virtual void Create() = 0;
    // For every camera render while active.
    virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) = 0;

  private:
    bool active_ = true;
};

}  // namespace slg::platform
