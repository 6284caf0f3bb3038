// BlurObjectsPass: the scene blur pass. While the scene blur is armed it takes the camera image once,
// down-sampled into two working buffers, blurs it back and forth `passLoop` times with the blur
// material and writes the result into the blur layer's active texture: passLoop = n makes n + 1 blits.
#pragma once

#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Material.h"
#include "platform/render/RenderTargetIdentifier.h"
#include "platform/render/ScriptableRenderPass.h"
#include "shell/layers/MyObjectsSettings.h"

namespace slg {

class BlurObjectsPass : public platform::ScriptableRenderPass {
  public:
    static constexpr const char* kBuffer1 = "Blur1";
    static constexpr const char* kBuffer2 = "Blur2";

    explicit BlurObjectsPass(const MyObjectsSettings& settings);
    ~BlurObjectsPass() override = default;

    platform::AssetRef<platform::Material> passMat;
    int passDownSample = 1;
    int passLoop = 1;
    float passBlur = 0.0f;
    // The camera's colour target, set for each render.
    platform::RenderTargetIdentifier passSource;
    platform::RenderTargetIdentifier buffer1;
    platform::RenderTargetIdentifier buffer2;
    // The blur layer's active texture.
    platform::RenderTargetIdentifier buffer3;
    std::string passTag;
    // Stored for the scripts; the pass does not use it.
    int passFileMode = 0;

    // Whether the blur is armed for this render.
    virtual bool Armed() const;
    void Execute(platform::ScriptableRenderContext& context, platform::RenderingData& renderingData) override;

    // The commands of one capture of a camera image of that size into the active texture.
    void Record(platform::CommandBuffer& cmd, const platform::RenderTextureDescriptor& camera);

  protected:
    // Takes this render out of the armed state.
    virtual void Consume();
};

// Makes the pass's state readable by scripts.
void RegisterBlurObjectsPass();

}  // namespace slg
