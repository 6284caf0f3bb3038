// ScriptableRenderPass: one step of a camera render that a renderer feature enqueues. Passes run in
// the order of their renderPassEvent (ties keep their enqueue order).
#pragma once

#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderingData.h"
#include "platform/render/ScriptableRenderContext.h"

namespace slg::platform {

// Points in a camera render, as numbers (later events are larger).
enum class RenderPassEvent {
    BeforeRendering = 0,
    BeforeRenderingShadows = 50,
    AfterRenderingShadows = 100,
    BeforeRenderingPrePasses = 150,
    AfterRenderingPrePasses = 200,
    BeforeRenderingOpaques = 250,
    AfterRenderingOpaques = 300,
    BeforeRenderingSkybox = 350,
    AfterRenderingSkybox = 400,
    BeforeRenderingTransparents = 450,
    AfterRenderingTransparents = 500,
    BeforeRenderingPostProcessing = 550,
    AfterRenderingPostProcessing = 600,
    AfterRendering = 1000,
};

class ScriptableRenderPass {
  public:
    virtual ~ScriptableRenderPass() = default;

    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;

    // Before Execute, with the render's data.
    virtual void OnCameraSetup(CommandBuffer& /*cmd*/, const RenderingData& /*renderingData*/) {}
    virtual void Execute(ScriptableRenderContext& context, RenderingData& renderingData) = 0;
    // After the camera render.
    virtual void OnCameraCleanup(CommandBuffer& /*cmd*/) {}
};

}  // namespace slg::platform
