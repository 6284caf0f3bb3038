// Canvas: sort groups, root placement and the canvas registry.
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/RenderLoop.h"
#include "platform/render/SortingLayer.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasUpdateRegistry.h"

namespace slg::platform {

namespace {
// Keeps every ui class registered whenever this one is linked in.
}  // namespace

namespace {

// Holds the canvases in one creation-ordered list and answers questions about sorting, scale and
// placement by walking up the transform tree. Camera, scale and pixel settings resolve through
// rootCanvas(), sorting through sortGroup(), whereas the setters write only the canvas's own
// fields, so a nested canvas may not read back what was set on it. Nothing is cached: a change of
// parent or of an ancestor's enabled state shows in the next query. Enabling a canvas also retains
// the render loop and places it if it is a root.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

Canvas::Canvas() {
    Registry().push_back(this);
}

Canvas::~Canvas() {
    auto& canvases = Registry();
    canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
    // Covers a canvas destroyed while still retained; after OnDisable the flag is false and
    // nothing is released twice.
    if (retained_) RenderLoop::Release();
}

void Canvas::OnEnable() {
    // A canvas always has a rectangle.
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    // The flag allows one retain per canvas however often this runs, which keeps Retain and
    // Release in balance.
    if (!retained_) RenderLoop::Retain();
    retained_ = true;
    // The rectangle has to exist by now, since UpdateRootTransform gives up without one.
    if (isRootCanvas()) UpdateRootTransform();
}

void Canvas::OnDisable() {
    if (retained_) RenderLoop::Release();
    retained_ = false;
}

Canvas* Canvas::ParentCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        // Disabled canvases are passed over, so a canvas whose ancestors are all disabled counts
        // as a root. The search starts at the parent object, so a second canvas on the same object
        // is not seen.
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    return ParentCanvas() == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* parent = c->ParentCanvas()) c = parent;
    return const_cast<Canvas*>(c);
}

Canvas* Canvas::sortGroup() const {
    const Canvas* c = this;
    // Stops at the first overriding canvas or at the root. If a root has order 5, a plain child
    // reports 5, while a grandchild overriding with 9 reports 9.
    while (!c->overrideSorting_) {
        Canvas* parent = c->ParentCanvas();
        if (!parent) break;
        c = parent;
    }
    return const_cast<Canvas*>(c);
}

Camera* Canvas::worldCamera() const {
    const Canvas* root = rootCanvas();
    // An overlay root has no camera even if one is still stored from another render mode.
    if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->worldCamera_.get();
}

bool Canvas::pixelPerfect() const {
    return rootCanvas()->pixelPerfect_;
}

int Canvas::sortingOrder() const {
    const Canvas* group = sortGroup();
    return group->sortingOrder_;
}

int Canvas::sortingLayerID() const {
    return sortGroup()->sortingLayerID_;
}

void Canvas::SetSortingLayerID(int id) {
    // An unknown id leaves the current layer in place.
    if (SortingLayer::IsValid(id)) sortingLayerID_ = id;
}

std::string Canvas::sortingLayerName() const {
    return SortingLayer::IDToName(sortingLayerID());
}

void Canvas::SetSortingLayerName(const std::string& name) {
    sortingLayerID_ = SortingLayer::NameToID(name);
}

float Canvas::scaleFactor() const {
    return rootCanvas()->scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
    // A zero or negative scale would collapse the canvas; the engine keeps it positive.
    scaleFactor_ = std::max(factor, 0.0001f);
}

float Canvas::referencePixelsPerUnit() const {
    return rootCanvas()->referencePixelsPerUnit_;
}

int Canvas::renderOrder() const {
    const Canvas* root = rootCanvas();
    std::vector<const Canvas*> overlays;
    for (const Canvas* c : Registry())
        if (c->isActiveAndEnabled() && c->isRootCanvas() && c->renderMode_ == RenderMode::ScreenSpaceOverlay)
            overlays.push_back(c);
    // Stability matters for ties: canvases with equal layer and order keep their creation order,
    // the older one beneath. The raw fields are enough here because a root is its own sort group.
    std::stable_sort(overlays.begin(), overlays.end(), [](const Canvas* a, const Canvas* b) {
        const int la = SortingLayer::GetLayerValueFromID(a->sortingLayerID_);
        const int lb = SortingLayer::GetLayerValueFromID(b->sortingLayerID_);
        return la != lb ? la < lb : a->sortingOrder_ < b->sortingOrder_;
    });
    const auto it = std::find(overlays.begin(), overlays.end(), root);
    // A nested canvas gets its root's index. A root that is not an enabled overlay gets 0, the
    // same number as the lowest overlay.
    return it == overlays.end() ? 0 : static_cast<int>(it - overlays.begin());
}

Rect Canvas::pixelRect() const {
    const Canvas* root = rootCanvas();
    // A camera canvas with no camera set falls through to the whole screen, as an overlay does.
    if (root->renderMode_ == RenderMode::ScreenSpaceCamera && root->worldCamera_)
        return root->worldCamera_->pixelRect();
    return Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

void Canvas::UpdateRootTransform() {
    // World-space canvases keep the transform they were given, and nested ones are laid out inside
    // their parent.
    if (!isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
    auto* rect = gameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    const Rect screen = pixelRect();
    const float s = scaleFactor_;
    // Both anchors sit on one point, so the size delta below is the full size and not an addition
    // to the parent's.
    rect->SetAnchorMin(Vector2::zero);
    rect->SetAnchorMax(Vector2::zero);
    rect->SetPivot({0.5f, 0.5f});
    // Dividing here and scaling by s later cancel out: 1920 x 1080 at scale 1.5 becomes 1280 x 720
    // units that still cover the whole screen.
    rect->SetSizeDelta({screen.width / s, screen.height / s});
    Camera* camera = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.get() : nullptr;
    if (!camera) {
        // Without a camera one world unit is one pixel, so the centre of a 1920 x 1080 screen is
        // (960, 540).
        rect->SetPosition({screen.x + screen.width * 0.5f, screen.y + screen.height * 0.5f, 0.0f});
        rect->SetRotation(Quaternion::identity);
        rect->SetLocalScale({s, s, s});
        if (Transform* parent = rect->parent()) {
            // Dividing by the parent's scale keeps the overall scale at s: with s 2 under a parent
            // scaled by 4, the local scale is 0.5. A zero axis is treated as 1 to avoid dividing
            // by zero.
            const Vector3 ps = parent->lossyScale();
            rect->SetLocalScale(
                {s / (ps.x != 0 ? ps.x : 1), s / (ps.y != 0 ? ps.y : 1), s / (ps.z != 0 ? ps.z : 1)});
        }
        return;
    }
    // In front of the camera at the plane distance, filling its view.
    const Transform* eye = camera->transform();
    // Keeps the canvas within the camera's visible depth. std::clamp requires the near plane to be
    // no greater than the far plane.
    const float distance = std::clamp(planeDistance_, camera->nearClipPlane(), camera->farClipPlane());
    // The orthographic size is half the view height, hence the doubling. In perspective, a 60
    // degree field of view at distance 100 gives a height of about 115.5, so a 1080 pixel view at
    // scale 1 gets a world scale of about 0.107.
    const float viewHeight = camera->orthographic()
                                 ? camera->orthographicSize() * 2.0f
                                 : 2.0f * distance * std::tan(camera->fieldOfView() * Mathf::Deg2Rad * 0.5f);
    // sizeDelta.y * scale must equal the view's height at that distance.
    const float worldScale = viewHeight * s / screen.height;
    rect->SetPosition(eye->position() + eye->forward() * distance);
    rect->SetRotation(eye->rotation());
    rect->SetLocalScale({worldScale, worldScale, worldScale});
}

void Canvas::ForceUpdateCanvases() {
    CanvasUpdateRegistry::PerformUpdate(false);
}

std::vector<Canvas*> Canvas::allCanvases() {
    // Returns a copy, so canvases created while a caller loops over it do not disturb the loop.
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Canvas::Reflection::Register() {
    Reflect::Enum<RenderMode>("RenderMode")
        .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", RenderMode::WorldSpace);
    // Fields expose the canvas's own stored values and properties the resolved ones, so
    // m_SortingOrder and sortingOrder can differ on a nested canvas.
    Reflect::Class<Canvas>("Canvas")
        .Base<Behaviour>()
        .Field("renderMode", &Canvas::renderMode_)
        .Field("m_Camera", &Canvas::worldCamera_)
        .Property("worldCamera", &Canvas::worldCamera, &Canvas::SetWorldCamera)
        .Field("planeDistance", &Canvas::planeDistance_)
        .Field("m_PixelPerfect", &Canvas::pixelPerfect_)
        .Property("pixelPerfect", &Canvas::pixelPerfect, &Canvas::SetPixelPerfect)
        .Field("overrideSorting", &Canvas::overrideSorting_)
        .Field("m_SortingOrder", &Canvas::sortingOrder_)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
        .Field("m_SortingLayerID", &Canvas::sortingLayerID_)
        .Property("sortingLayerID", &Canvas::sortingLayerID, &Canvas::SetSortingLayerID)
        .Property("sortingLayerName", &Canvas::sortingLayerName, &Canvas::SetSortingLayerName)
        .Field("targetDisplay", &Canvas::targetDisplay_)
        .Field("m_ScaleFactor", &Canvas::scaleFactor_)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor)
        .Field("m_ReferencePixelsPerUnit", &Canvas::referencePixelsPerUnit_)
        .Property("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit,
                  &Canvas::SetReferencePixelsPerUnit)
        .Property("isRootCanvas", &Canvas::isRootCanvas)
        .Property("rootCanvas", &Canvas::rootCanvas)
        .Property("renderOrder", &Canvas::renderOrder)
        .Property("pixelRect", &Canvas::pixelRect)
        .StaticMethod("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);
}

}  // namespace slg::platform
