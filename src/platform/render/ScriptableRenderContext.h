// ScriptableRenderContext: runs command buffers for one camera render. It resolves targets (the
// camera's own target, render textures, temporary textures by property id), applies global
// parameters, clears and blits; temporaries a buffer did not release are released on Submit.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/render/CommandBuffer.h"

namespace slg::platform {

class Camera;

class ScriptableRenderContext {
  public:
    // A null camera renders to the screen buffer.
    explicit ScriptableRenderContext(Camera* camera);
    ~ScriptableRenderContext();
    ScriptableRenderContext(const ScriptableRenderContext&) = delete;
    ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;

    Camera* camera() const { return camera_; }
    void ExecuteCommandBuffer(const CommandBuffer& buffer);
    void Submit();

    // The texture behind an identifier; none for an unknown temporary id.
    AssetRef<RenderTexture> Resolve(const RenderTargetIdentifier& target);
    // Names of the command buffers run so far, in order.
    const std::vector<std::string>& executedBuffers() const { return executed_; }

  private:
    void Run(const RenderCommand& command);
    AssetRef<RenderTexture> CameraTarget() const;

    Camera* camera_;
    AssetRef<RenderTexture> current_;
    std::map<int, AssetRef<RenderTexture>> temporaries_;
    std::vector<std::string> executed_;
};

}  // namespace slg::platform
