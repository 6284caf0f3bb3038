// RenderPipeline: the per-camera render sequence.
#include "platform/render/RenderPipeline.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"

namespace slg::platform {

namespace {
// Keeps every render class registered whenever this one is linked in.
}  // namespace

namespace {

struct PipelineState {
    std::vector<std::shared_ptr<ScriptableRendererFeature>> features;
    std::vector<std::pair<int, RenderPipeline::CameraCallback>> begin;
    std::vector<std::pair<int, RenderPipeline::CameraCallback>> end;
    int nextId = 1;
    Camera* current = nullptr;
    int renders = 0;
};

PipelineState& State() {
    static PipelineState state;
    return state;
}

void Notify(const std::vector<std::pair<int, RenderPipeline::CameraCallback>>& callbacks, Camera& camera) {
    const auto copy = callbacks;
    for (const auto& [id, callback] : copy) callback(camera);
}

void ClearTarget(Camera& camera) {
    switch (camera.clearFlags()) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            camera.activeTarget()->Clear(Color32(camera.backgroundColor()));
            break;
        case CameraClearFlags::Depth:
        case CameraClearFlags::Nothing:
            break;
    }
}

}  // namespace

void RenderPipeline::AddRendererFeature(std::shared_ptr<ScriptableRendererFeature> feature) {
    if (!feature) return;
    feature->Create();
    State().features.push_back(std::move(feature));
}

void RenderPipeline::RemoveRendererFeature(const ScriptableRendererFeature* feature) {
    std::erase_if(State().features, [feature](const auto& f) { return f.get() == feature; });
}

const std::vector<std::shared_ptr<ScriptableRendererFeature>>& RenderPipeline::rendererFeatures() {
    return State().features;
}

void RenderPipeline::ClearRendererFeatures() {
    State().features.clear();
}

void RenderPipeline::RenderCamera(Camera& camera) {
    auto& s = State();
    if (s.current) {
        Log::Error("Camera.Render: a camera cannot render while another one renders");
        return;
    }
    Ref<Camera> alive(&camera);
    s.current = &camera;
    ++s.renders;
    struct Reset {
        ~Reset() { State().current = nullptr; }
    } reset;
    Notify(s.begin, camera);
    if (!alive) return;
    ClearTarget(camera);

    RenderingData data;
    data.cameraData.camera = &camera;
    data.cameraData.cameraTargetDescriptor = {camera.pixelWidth(), camera.pixelHeight(), 0,
                                              RenderTextureFormat::Default};
    ScriptableRenderer renderer;
    const auto features = s.features;  // a feature may add or remove features while adding passes
    for (const auto& feature : features)
        if (feature->isActive()) feature->AddRenderPasses(renderer, data);
    std::vector<ScriptableRenderPass*> passes = renderer.passes();
    std::stable_sort(passes.begin(), passes.end(),
                     [](const ScriptableRenderPass* a, const ScriptableRenderPass* b) {
                         return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
                     });
    {
        ScriptableRenderContext context(&camera);
        CommandBuffer setup("Camera Setup");
        for (ScriptableRenderPass* pass : passes) pass->OnCameraSetup(setup, data);
        context.ExecuteCommandBuffer(setup);
        for (ScriptableRenderPass* pass : passes) pass->Execute(context, data);
        CommandBuffer cleanup("Camera Cleanup");
        for (ScriptableRenderPass* pass : passes) pass->OnCameraCleanup(cleanup);
        context.ExecuteCommandBuffer(cleanup);
        context.Submit();
    }
    if (alive) Notify(s.end, camera);
}

void RenderPipeline::RenderCameras() {
    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    std::vector<Ref<Camera>> refs(cameras.begin(), cameras.end());
    for (const Ref<Camera>& camera : refs)
        if (camera && camera->isActiveAndEnabled()) RenderCamera(*camera);
}

Camera* RenderPipeline::currentCamera() {
    return State().current;
}
int RenderPipeline::renderCount() {
    return State().renders;
}

int RenderPipeline::AddBeginCameraRendering(CameraCallback callback) {
    const int id = State().nextId++;
    State().begin.emplace_back(id, std::move(callback));
    return id;
}

int RenderPipeline::AddEndCameraRendering(CameraCallback callback) {
    const int id = State().nextId++;
    State().end.emplace_back(id, std::move(callback));
    return id;
}

void RenderPipeline::RemoveCameraCallback(int id) {
    std::erase_if(State().begin, [id](const auto& e) { return e.first == id; });
    std::erase_if(State().end, [id](const auto& e) { return e.first == id; });
}

}  // namespace slg::platform
