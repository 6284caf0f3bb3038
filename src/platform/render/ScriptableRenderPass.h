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

// What a pass reads of the camera render. A pass that reads the colour gets a drawn picture: the
// render draws the world and the camera's canvases for it even when nothing draws every frame.
enum class ScriptableRenderPassInput { None = 0, Color = 1 };

class ScriptableRenderPass {
  public:
    virtual ~ScriptableRenderPass() = default;

    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;

    void ConfigureInput(ScriptableRenderPassInput input) { input_ = input; }
    bool readsCameraColor() const { return input_ == ScriptableRenderPassInput::Color; }

    // Before Execute, with the render's data.
    virtual void OnCameraSetup(CommandBuffer& /*cmd*/, const RenderingData& /*renderingData*/) {}
    virtual void Execute(ScriptableRenderContext& context, RenderingData& renderingData) = 0;
    // After the camera render.
    virtual void OnCameraCleanup(CommandBuffer& /*cmd*/) {}

  private:
    ScriptableRenderPassInput input_ = ScriptableRenderPassInput::None;
};

}  // namespace slg::platform
