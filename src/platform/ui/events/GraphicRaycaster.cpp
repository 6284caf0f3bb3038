// GraphicRaycaster and PhysicsRaycaster.
#include "platform/ui/events/GraphicRaycaster.h"

#include <algorithm>
#include <limits>

#include "platform/physics/Physics.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/events/PointerEventData.h"

namespace slg::platform {

// Turns a pointer position into hits on UI graphics or 3D colliders and appends them to the
// caller's vector, which is not cleared here. The canvas side chooses a camera from the root
// canvas's render mode, rejects positions outside the view, measures how far away a blocking
// collider is, then gathers candidates in draw order and reports the survivors from last drawn to
// first. The physics side casts through the camera on its own object. Both number a result by the
// vector's size at that moment.
Canvas* GraphicRaycaster::canvas() const {
    return GetComponent<Canvas>();
}

// A null camera makes Raycast work in plain screen pixels. A ScreenSpaceCamera canvas without a
// camera takes that path too; only the remaining modes fall back to the main camera.
Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* c = canvas();
    if (!c) return nullptr;
    const RenderMode mode = c->rootCanvas()->renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (mode == RenderMode::ScreenSpaceCamera && !c->worldCamera()) return nullptr;
    return c->worldCamera() ? c->worldCamera() : Camera::main();
}

int GraphicRaycaster::sortOrderPriority() const {
    const Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay) return c->sortingOrder();
    return BaseRaycaster::sortOrderPriority();
}

// Canvases under one overlay root share this value, since it is the root's. sortOrderPriority
// reads the canvas's own sorting order and can tell them apart.
int GraphicRaycaster::renderOrderPriority() const {
    const Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay)
        return c->rootCanvas()->renderOrder();
    return BaseRaycaster::renderOrderPriority();
}

void GraphicRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    Camera* camera = eventCamera();
    const Vector2 position = eventData.position;
    // Both forms run from 0 to 1 across the view. Without a camera on a 1920 wide screen, x = 960
    // gives 0.5, while x = 2000 gives about 1.04 and is rejected.
    const Vector3 viewport = camera ? camera->ScreenToViewportPoint(position)
                                    : Vector3(position.x / static_cast<float>(Screen::width()),
                                              position.y / static_cast<float>(Screen::height()), 0.0f);
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f) return;

    float hitDistance = std::numeric_limits<float>::max();
    Ray ray;
    if (camera) ray = camera->ScreenPointToRay(position);
    if (camera && c->rootCanvas()->renderMode() != RenderMode::ScreenSpaceOverlay &&
        (blockingObjects == BlockingObjects::ThreeD || blockingObjects == BlockingObjects::All)) {
        RaycastHit hit;
        const float reach = camera->farClipPlane() - camera->nearClipPlane();
        if (Physics::Raycast(ray, hit, reach, blockingMask)) hitDistance = hit.distance;
    }

    // This canvas's graphics (a nested canvas has its own ray caster), topmost first.
    std::vector<Graphic*> drawn = CanvasUpdateRegistry::DrawOrder(*c->sortGroup());
    struct Candidate {
        Graphic* graphic;
        int depth;
    };
    std::vector<Candidate> hits;
    // The loop index becomes the depth, so a larger depth was drawn later. Entries skipped below
    // still use up an index: if only entries 0, 2 and 5 pass, those are their depths.
    for (size_t i = 0; i < drawn.size(); ++i) {
        Graphic* g = drawn[i];
        if (g->canvas() != c || !g->raycastTarget() || (g->canvasRenderer() && g->canvasRenderer()->cull()))
            continue;
        const RectTransform* rect = g->rectTransform();
        if (!rect ||
            !RectTransformUtility::RectangleContainsScreenPoint(*rect, position, camera, g->raycastPadding()))
            continue;
        // The test uses the rect's position alone, so a graphic positioned past the far plane is
        // dropped whole.
        if (camera && camera->WorldToScreenPoint(rect->position()).z > camera->farClipPlane()) continue;
        if (g->Raycast(position, camera)) hits.push_back({g, static_cast<int>(i)});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });

    for (const Candidate& hit : hits) {
        const Transform* t = hit.graphic->transform();
        const Vector3 forward = t->forward();
        if (ignoreReversedGraphics) {
            // A graphic faces the viewer when its forward axis points away from them. With a
            // camera, the direction is taken from the near plane's centre to the graphic;
            // otherwise the world forward axis is used. Turned half round about y, a graphic has
            // forward (0, 0, -1), which gives -1 without a camera and is skipped.
            const bool facing =
                camera ? Vector3::Dot(t->position() - camera->transform()->position() -
                                          camera->transform()->forward() * camera->nearClipPlane(),
                                      forward) >= 0.0f
                       : Vector3::Dot(Vector3::forward, forward) > 0.0f;
            if (!facing) continue;
        }
        float distance = 0.0f;
        if (camera && c->rootCanvas()->renderMode() != RenderMode::ScreenSpaceOverlay) {
            const float along = Vector3::Dot(forward, ray.direction);
            if (along == 0.0f) continue;
            // Distance along the ray to the graphic's plane. From the origin along (0, 0, 1), an
            // unrotated graphic at z = 5 gives 5 / 1 = 5; a negative value lies behind the ray's
            // start. A parallel plane was skipped above because it would divide by zero.
            distance = Vector3::Dot(forward, t->position() - ray.origin) / along;
            if (distance < 0.0f) continue;
        }
        // A graphic level with the blocker counts as hidden. With no blocker, hitDistance is still
        // the largest float and lets finite distances through.
        if (distance >= hitDistance) continue;
        RaycastResult r;
        r.gameObject = hit.graphic->gameObject();
        r.module = this;
        r.distance = distance;
        r.screenPosition = position;
        r.index = static_cast<float>(results.size());
        r.depth = hit.depth;
        r.sortingLayer = c->sortingLayerID();
        r.sortingOrder = c->sortingOrder();
        r.worldPosition = camera ? ray.GetPoint(distance) : Vector3(position.x, position.y, 0.0f);
        r.worldNormal = -forward;
        results.push_back(r);
    }
}

Camera* PhysicsRaycaster::eventCamera() const {
    return GetComponent<Camera>();
}

void PhysicsRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Camera* camera = eventCamera();
    if (!camera || !camera->isActiveAndEnabled()) return;
    const Vector3 viewport = camera->ScreenToViewportPoint(eventData.position);
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f) return;
    const Ray ray = camera->ScreenPointToRay(eventData.position);
    const float reach = camera->farClipPlane() - camera->nearClipPlane();
    // A layer must be set in both masks: 0b0110 and 0b0011 leave 0b0010. The default eventMask of
    // -1 has every bit set, so the culling mask alone decides.
    std::vector<RaycastHit> hits = Physics::RaycastAll(ray, reach, camera->cullingMask() & eventMask);
    // Zero or a negative limit keeps all hits. The cut keeps the front of the list, so the order
    // RaycastAll returns decides which hits survive.
    if (maxRayIntersections > 0 && static_cast<int>(hits.size()) > maxRayIntersections)
        hits.resize(static_cast<size_t>(maxRayIntersections));
    for (const RaycastHit& hit : hits) {
        RaycastResult r;
        r.gameObject = hit.collider->gameObject();
        r.module = this;
        r.distance = hit.distance;
        r.worldPosition = hit.point;
        r.worldNormal = hit.normal;
        r.screenPosition = eventData.position;
        r.index = static_cast<float>(results.size());
        results.push_back(r);
    }
}

void GraphicRaycaster::Reflection::Register() {
    Reflect::Enum<BlockingObjects>("GraphicRaycaster.BlockingObjects")
        .Value("None", BlockingObjects::None)
        .Value("TwoD", BlockingObjects::TwoD)
        .Value("ThreeD", BlockingObjects::ThreeD)
        .Value("All", BlockingObjects::All);
    Reflect::Class<GraphicRaycaster>("GraphicRaycaster")
        .Base<BaseRaycaster>()
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
        .Field("blockingObjects", &GraphicRaycaster::blockingObjects)
        .Field("blockingMask", &GraphicRaycaster::blockingMask);
    Reflect::Class<PhysicsRaycaster>("PhysicsRaycaster")
        .Base<BaseRaycaster>()
        .Field("eventMask", &PhysicsRaycaster::eventMask)
        .Field("maxRayIntersections", &PhysicsRaycaster::maxRayIntersections);
}

}  // namespace slg::platform
