// BlurObjectsPass: the command buffer of one blur capture.
#include "shell/layers/BlurObjectsPass.h"

#include <algorithm>

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/SeparableBlur.h"
#include "shell/layers/BlurLayer.h"

namespace slg {

using platform::CommandBuffer;

// Records and submits the commands that copy a camera image, blurred, into BlurLayer::ActiveRT.
// The constructor copies the feature's settings, so later changes to them need a newly made pass.
// For each render the feature asks Armed, sets passSource and enqueues the pass; Execute then
// calls Consume and has Record fill a pooled command buffer. Armed and Consume are virtual, so a
// derived pass can change how long the blur stays armed and keep the capture itself.
BlurObjectsPass::BlurObjectsPass(const MyObjectsSettings& settings)
    : passMat(settings.Mat),
      passDownSample(settings.DownSample),
      passLoop(settings.Loop),
      passBlur(settings.Blur),
      buffer1(kBuffer1),
      buffer2(kBuffer2),
      passTag(settings.passTag) {
    renderPassEvent = settings.Event;
    // The capture needs the picture even on frames that draw nothing else.
    ConfigureInput(platform::ScriptableRenderPassInput::Color);
}

bool BlurObjectsPass::Armed() const {
    return BlurLayer::Open;
}

void BlurObjectsPass::Consume() {
    BlurLayer::Open = false;
}

void BlurObjectsPass::Execute(platform::ScriptableRenderContext& context,
                              platform::RenderingData& renderingData) {
    // Execute does not ask Armed again; it relies on the feature having done so before enqueuing.
    Consume();
    // Nobody holds a capture texture (its layer is gone): the render is consumed and nothing written.
    if (!BlurLayer::ActiveRT) return;
    CommandBuffer* cmd = platform::CommandBufferPool::Get(passTag);
    Record(*cmd, renderingData.cameraData.cameraTargetDescriptor);
    context.ExecuteCommandBuffer(*cmd);
    platform::CommandBufferPool::Release(cmd);
}

void BlurObjectsPass::Record(CommandBuffer& cmd, const platform::RenderTextureDescriptor& camera) {
    // A divisor below 1 would divide by zero, and a side of 0 is no texture: both are held at 1.
    const int divisor = std::max(1, passDownSample);
    // Whole-number division: a 1920 x 1080 camera with passDownSample 4 gets 480 x 270 buffers.
    const int w = std::max(1, camera.width / divisor);
    const int h = std::max(1, camera.height / divisor);
    cmd.GetTemporaryRT(buffer1.nameID, w, h, 0, platform::FilterMode::Bilinear);
    cmd.GetTemporaryRT(buffer2.nameID, w, h, 0, platform::FilterMode::Bilinear);
    // Looked up for each recording, because arming another layer points ActiveRT at that layer's
    // texture.
    buffer3 = platform::RenderTargetIdentifier(BlurLayer::ActiveRT);
    // The offset keeps the size at 1 when passBlur is 0.
    const float size = passBlur + 1.0f;
    cmd.SetGlobalFloat(platform::SeparableBlur::kSizeProperty, size);
    cmd.Blit(passSource, buffer1, passMat);
    platform::RenderTargetIdentifier from = buffer1;
    platform::RenderTargetIdentifier to = buffer2;
    // The two buffers take turns, since a blit should not read the texture it writes. With
    // passLoop 3 the blits run source to buffer1, buffer1 to buffer2, buffer2 to buffer1, then
    // buffer1 to buffer3.
    for (int pass = 1; pass < passLoop; ++pass) {
        cmd.SetGlobalFloat(platform::SeparableBlur::kSizeProperty, size);
        cmd.Blit(from, to, passMat);
        std::swap(from, to);
    }
    // After the last swap, from names the buffer written most recently, whichever of the two that
    // is.
    cmd.Blit(from, buffer3, passMat);
    cmd.ReleaseTemporaryRT(buffer1.nameID);
    cmd.ReleaseTemporaryRT(buffer2.nameID);
}

void RegisterBlurObjectsPass() {
    platform::Reflect::Class<BlurObjectsPass>("BlurObjectsPass")
        .Field("passMat", &BlurObjectsPass::passMat, false)
        .Field("passDownSample", &BlurObjectsPass::passDownSample, false)
        .Field("passLoop", &BlurObjectsPass::passLoop, false)
        .Field("passBlur", &BlurObjectsPass::passBlur, false)
        .Field("passTag", &BlurObjectsPass::passTag, false)
        .Field("passFileMode", &BlurObjectsPass::passFileMode, false);
}

}  // namespace slg
