// WorldRenderer: gathering, ordering and drawing a camera's renderers.
#include "platform/render/WorldRenderer.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/Debug.h"
#include "platform/render/Renderer.h"
#include "platform/render/SortingLayer.h"
#include "platform/render/WorldRaster.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {

// Turns one camera into an ordered list of renderers and lets each paint itself through a shared
// raster. Draw sets the raster up on the camera's active target, gets the sorted entries from
// Gather and calls DrawWorld on them in that order, so the opaque entries come before anything
// that blends over them. Both switches sit in one function-local static shared by all cameras, and
// of the two Draw consults only the debug-line one.
struct RendererState {
    bool everyFrame = false;
    bool debugLines = false;
};

RendererState& State() {
    static RendererState state;
    return state;
}

struct Entry {
    Renderer* renderer;
    bool transparent;
    int layer;
    int order;
    float distance;
};

// Layer and order count only between transparent entries. Two of those with equal layer and order
// at squared distances 100 and 25 draw the 100 first, so the nearer one blends over it.
bool DrawsFirst(const Entry& a, const Entry& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (!a.transparent) return a.distance < b.distance;  // near first: fewer pixels overdrawn
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
}

std::vector<Entry> Gather(const Camera& camera) {
    std::vector<Entry> entries;
    const Vector3 eye = camera.transform()->position();
    const int mask = camera.cullingMask();
    for (Renderer* r : FindObjectsOfType<Renderer>()) {
        // The mask holds one bit per layer: layer 3 tests the bit worth 8.
        if (!r->isActiveAndEnabled() || (mask & (1 << r->gameObject()->layer())) == 0) continue;
        const bool transparent = r->renderQueue() >= WorldRenderer::kTransparentQueue;
        // The squared distance sorts the same way as the distance and needs no square root.
        entries.push_back({r, transparent, SortingLayer::GetLayerValueFromID(r->sortingLayerID()),
                           r->sortingOrder(), (r->transform()->position() - eye).sqrMagnitude()});
    }
    // Stable, so entries that tie on every key keep the order in which they were found.
    std::stable_sort(entries.begin(), entries.end(), DrawsFirst);
    return entries;
}

}  // namespace

void WorldRenderer::SetDrawEveryFrame(bool draw) {
    State().everyFrame = draw;
}
bool WorldRenderer::drawEveryFrame() {
    return State().everyFrame;
}
void WorldRenderer::SetDrawDebugLines(bool draw) {
    State().debugLines = draw;
}
bool WorldRenderer::drawDebugLines() {
    return State().debugLines;
}

int WorldRenderer::Draw(Camera& camera) {
    AssetRef<RenderTexture> target = camera.activeTarget();
    if (!target) return 0;
    WorldRaster raster(camera, *target);
    const std::vector<Entry> entries = Gather(camera);
    for (const Entry& entry : entries) entry.renderer->DrawWorld(raster);
    if (State().debugLines)
        for (const DebugLine& line : Debug::lines()) raster.DrawLine(line.start, line.end, line.color);
    return static_cast<int>(entries.size());
}

void RegisterWorldRenderer() {
    Reflect::Class<WorldRenderer>("WorldRenderer")
        .StaticProperty("drawEveryFrame", &WorldRenderer::drawEveryFrame, &WorldRenderer::SetDrawEveryFrame)
        .StaticProperty("drawDebugLines", &WorldRenderer::drawDebugLines, &WorldRenderer::SetDrawDebugLines)
        .StaticMethod("Draw", &WorldRenderer::Draw);
}

}  // namespace slg::platform
