// RenderPipeline: renders cameras. A camera render lets every active renderer feature enqueue passes,
// clears the camera's target as its clear flags say, draws the world picture when drawing is on, and
// runs the passes in event order in one render context, with the camera drawers (the camera's
// canvases) between them at their own event. Begin and end callbacks frame each camera render.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/render/ScriptableRenderPass.h"
#include "platform/render/ScriptableRendererFeature.h"

namespace slg::platform {

class Camera;

class RenderPipeline {
  public:
    // Adds a feature (its Create runs now); features take part in the order added.
    static void AddRendererFeature(std::shared_ptr<ScriptableRendererFeature> feature);
    static void RemoveRendererFeature(const ScriptableRendererFeature* feature);
    static const std::vector<std::shared_ptr<ScriptableRendererFeature>>& rendererFeatures();
    static void ClearRendererFeatures();

    static void RenderCamera(Camera& camera);
    // Every enabled camera, lowest depth first (creation order among equals).
    static void RenderCameras();
    static Camera* currentCamera();
    // Camera renders done since start-up.
    static int renderCount();

    // Something that draws into the camera's target at a point of the render: it runs after the passes
    // of its event and earlier ones, before the later passes. `requested` is true when a pass of this
    // render reads the camera colour, so the drawer must draw even when it does not every frame.
    using CameraDrawer = std::function<void(Camera&, bool requested)>;
    static int AddCameraDrawer(RenderPassEvent event, CameraDrawer drawer);

    using CameraCallback = std::function<void(Camera&)>;
    static int AddBeginCameraRendering(CameraCallback callback);
    static int AddEndCameraRendering(CameraCallback callback);
    // Removes a begin or end callback or a drawer.
    static void RemoveCameraCallback(int id);
};

}  // namespace slg::platform
