// RenderPipeline: renders cameras. A camera render clears the camera's target as its clear flags say,
// lets every active renderer feature enqueue passes, and runs them in event order in one render
// context. Begin and end callbacks frame each camera render.
#pragma once

#include <functional>
#include <memory>
#include <vector>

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

    using CameraCallback = std::function<void(Camera&)>;
    static int AddBeginCameraRendering(CameraCallback callback);
    static int AddEndCameraRendering(CameraCallback callback);
    static void RemoveCameraCallback(int id);
};

}  // namespace slg::platform
