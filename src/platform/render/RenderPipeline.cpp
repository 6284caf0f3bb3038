// RenderPipeline: the per-camera render sequence.
#include "platform/render/RenderPipeline.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldRenderer.h"
#include "platform/scene/SceneObject.h"

namespace slg::platform {

namespace {

// Renders cameras one at a time against a single static state of features, drawers and callbacks.
// RenderCameras picks the order and hands each camera to RenderCamera, which gathers and sorts the
// passes first, since whether the world must be drawn depends on them. Callbacks, features and
// drawers run in the middle of this, so the lists are copied before they are walked and the camera
// is watched through a Ref that turns false once it is destroyed.
struct Drawer {
    int id = 0;
    RenderPassEvent event = RenderPassEvent::BeforeRenderingTransparents;
    RenderPipeline::CameraDrawer draw;
};

struct PipelineState {
    std::vector<std::shared_ptr<ScriptableRendererFeature>> features;
    std::vector<Drawer> drawers;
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

// Walks a copy, so a callback may register or remove callbacks: a removed one still runs for this
// camera, an added one starts with the next notification.
void Notify(const std::vector<std::pair<int, RenderPipeline::CameraCallback>>& callbacks, Camera& camera) {
    const auto copy = callbacks;
    for (const auto& [id, callback] : copy) callback(camera);
}

// The passes in event order with the drawers between them: a drawer runs once every pass of its event
// or an earlier one has run.
void RunPassesAndDrawers(const std::vector<ScriptableRenderPass*>& passes, ScriptableRenderContext& context,
                         RenderingData& data, bool requested) {
    // Sorted as a local copy, so the list in the state keeps its registration order, and the
    // stable sort preserves that order among drawers of equal event.
    std::vector<Drawer> drawers = State().drawers;
    std::stable_sort(drawers.begin(), drawers.end(), [](const Drawer& a, const Drawer& b) {
        return static_cast<int>(a.event) < static_cast<int>(b.event);
    });
    Camera& camera = *data.cameraData.camera;
    // Index of the next drawer to run; it moves only forward, so each drawer runs once. The strict
    // comparison below holds a drawer back until the passes of its own event are done: with passes
    // at events 1, 3 and 3, a drawer at 2 runs after the first pass and a drawer at 3 runs in the
    // trailing loop.
    size_t next = 0;
    for (ScriptableRenderPass* pass : passes) {
        while (next < drawers.size() &&
               static_cast<int>(drawers[next].event) < static_cast<int>(pass->renderPassEvent))
            drawers[next++].draw(camera, requested);
        pass->Execute(context, data);
    }
    while (next < drawers.size()) drawers[next++].draw(camera, requested);
}

// Skybox and SolidColor both fill with the background colour. Depth and Nothing leave the pixels
// alone, so what an earlier camera drew into the same target stays.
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
    // Create runs before the feature is stored, so a feature whose Create throws does not enter
    // the list.
    feature->Create();
    State().features.push_back(std::move(feature));
}

void RenderPipeline::RemoveRendererFeature(const ScriptableRendererFeature* feature) {
    std::erase_if(State().features, [feature](const auto& f) { return f.get() == feature; });
}

// Returns the live list, not a copy, so adding or removing a feature while iterating over it can
// invalidate the iterators.
const std::vector<std::shared_ptr<ScriptableRendererFeature>>& RenderPipeline::rendererFeatures() {
    return State().features;
}

void RenderPipeline::ClearRendererFeatures() {
    State().features.clear();
}

void RenderPipeline::RenderCamera(Camera& camera) {
    auto& s = State();
    // Refuses nested renders, such as one started from a begin callback, because the state has
    // room for a single current camera.
    if (s.current) {
        Log::Error("Camera.Render: a camera cannot render while another one renders");
        return;
    }
    Ref<Camera> alive(&camera);
    s.current = &camera;
    ++s.renders;
    // Clears the current camera on each way out, early return and exceptions included; otherwise
    // later renders would be refused.
    struct Reset {
        ~Reset() { State().current = nullptr; }
    } reset;
    Notify(s.begin, camera);
    // A begin callback may have destroyed the camera, and the reference must not be used after
    // that. The render has been counted all the same.
    if (!alive) return;

    RenderingData data;
    data.cameraData.camera = &camera;
    data.cameraData.cameraTargetDescriptor = {camera.pixelWidth(), camera.pixelHeight(), 0,
                                              RenderTextureFormat::Default};
    ScriptableRenderer renderer;
    const auto features = s.features;  // a feature may add or remove features while adding passes
    for (const auto& feature : features)
        if (feature->isActive()) feature->AddRenderPasses(renderer, data);
    std::vector<ScriptableRenderPass*> passes = renderer.passes();
    // Stable, so passes of one event keep the order in which the renderer lists them.
    std::stable_sort(passes.begin(), passes.end(),
                     [](const ScriptableRenderPass* a, const ScriptableRenderPass* b) {
                         return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
                     });
    // A single pass that reads the camera colour is enough to force the world picture and to hand
    // the drawers a true `requested`.
    const bool requested = std::any_of(passes.begin(), passes.end(),
                                       [](const ScriptableRenderPass* p) { return p->readsCameraColor(); });

    ClearTarget(camera);
    if (WorldRenderer::drawEveryFrame() || requested) WorldRenderer::Draw(camera);
    {
        ScriptableRenderContext context(&camera);
        CommandBuffer setup("Camera Setup");
        // Every pass is set up before any executes, and the commands they record run as one
        // buffer.
        for (ScriptableRenderPass* pass : passes) pass->OnCameraSetup(setup, data);
        context.ExecuteCommandBuffer(setup);
        RunPassesAndDrawers(passes, context, data, requested);
        CommandBuffer cleanup("Camera Cleanup");
        for (ScriptableRenderPass* pass : passes) pass->OnCameraCleanup(cleanup);
        context.ExecuteCommandBuffer(cleanup);
        context.Submit();
    }
    // Passes and drawers may also have destroyed the camera; the end callbacks are skipped then.
    if (alive) Notify(s.end, camera);
}

void RenderPipeline::RenderCameras() {
    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    // Rendering one camera can destroy or disable a later one, so the raw pointers become Refs
    // before the first render and each is checked when its turn comes.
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

int RenderPipeline::AddCameraDrawer(RenderPassEvent event, CameraDrawer drawer) {
    const int id = State().nextId++;
    State().drawers.push_back({id, event, std::move(drawer)});
    return id;
}

// Callbacks and drawers take their ids from one counter, so an id matches in one list at most and
// an unknown id changes nothing.
void RenderPipeline::RemoveCameraCallback(int id) {
    std::erase_if(State().drawers, [id](const Drawer& d) { return d.id == id; });
    std::erase_if(State().begin, [id](const auto& e) { return e.first == id; });
    std::erase_if(State().end, [id](const auto& e) { return e.first == id; });
}

}  // namespace slg::platform
