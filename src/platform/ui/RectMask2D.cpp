// RectMask2D: clip rectangles in root canvas space.
#include "platform/ui/RectMask2D.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/MaskableGraphic.h"
#include "platform/ui/RectTransformUtility.h"

namespace slg::platform {

namespace {

// Clips graphics to rectangles computed in the root canvas's space, where masks at different
// depths can be compared. Enabled masks sit in one shared list and leave it when disabled or
// destroyed. PerformClippingAll first resets the maskable graphics, then lets each listed mask
// clip those for which it is the nearest enabled mask above. Since canvasRect folds in the outer
// masks, one rectangle per graphic is enough.
std::vector<RectMask2D*>& Registry() {
    static std::vector<RectMask2D*> masks;
    return masks;
}

// A rectangle's corners in the root canvas's space, as a bounding rectangle.
Rect InCanvasSpace(const RectTransform& rect, const Transform& canvas, const Rect& local) {
    const Matrix4x4 toCanvas = canvas.worldToLocalMatrix() * rect.localToWorldMatrix();
    // The bounds start inverted so that the first corner replaces both. All four corners are
    // needed once there is rotation: a unit square turned 45 degrees sends (0,0) and (1,1) to x =
    // 0, and only the other two corners show that it reaches from -0.71 to 0.71.
    Vector2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    for (const Vector2& corner : {local.min(), local.max(), Vector2(local.xMin(), local.yMax()),
                                  Vector2(local.xMax(), local.yMin())}) {
        const Vector3 p = toCanvas.MultiplyPoint3x4(Vector3(corner.x, corner.y, 0.0f));
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin());
    const float y0 = std::max(a.yMin(), b.yMin());
    // Holding the far edge at or beyond the near one keeps disjoint rectangles from getting a
    // negative size: spans 0..10 and 20..30 give x0 = 20 and x1 = max(20, 10) = 20, an empty
    // width.
    const float x1 = std::max(x0, std::min(a.xMax(), b.xMax()));
    const float y1 = std::max(y0, std::min(a.yMax(), b.yMax()));
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect PaddedLocal(const RectTransform& rect, const Vector4& padding) {
    const Rect r = rect.rect();
    return Rect::MinMaxRect(r.xMin() + padding.x, r.yMin() + padding.y, r.xMax() - padding.z,
                            r.yMax() - padding.w);
}

// The enabled rectangle mask nearest above the graphic's object (a mask on the graphic's own object
// clips what is beneath it, not the graphic itself). Its clip rectangle already holds the outer ones.
const RectMask2D* NearestMaskAbove(const MaskableGraphic& graphic) {
    for (const Transform* t = graphic.transform()->parent(); t; t = t->parent())
        for (const RectMask2D* mask : t->gameObject()->GetComponents<RectMask2D>())
            if (mask->isActiveAndEnabled()) return mask;
    return nullptr;
}

}  // namespace

// The registry holds raw pointers, so a mask destroyed while still listed has to be taken out, or
// the next PerformClippingAll would call through a dangling one.
RectMask2D::~RectMask2D() {
    Unregister();
}

void RectMask2D::OnEnable() {
    // The flag keeps a mask in the list at most once, even if enabled twice in a row.
    if (!registered_) Registry().push_back(this);
    registered_ = true;
}

void RectMask2D::OnDisable() {
    Unregister();
}

void RectMask2D::Unregister() {
    if (!registered_) return;
    auto& masks = Registry();
    masks.erase(std::remove(masks.begin(), masks.end(), this), masks.end());
    registered_ = false;
}

Rect RectMask2D::canvasRect() const {
    const RectTransform* rect = rectTransform();
    Canvas* canvas = nullptr;
    // The search begins at the mask's own object and ends at the first level that has an enabled
    // canvas.
    for (const Transform* t = transform(); t && !canvas; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) canvas = c;
    if (!rect || !canvas) return Rect();
    const Transform& root = *canvas->rootCanvas()->transform();
    Rect clip = InCanvasSpace(*rect, root, PaddedLocal(*rect, padding_));
    // Each enabled mask further up narrows the clip, shrunk by its own padding_ first; disabled
    // ones are passed over.
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        for (const RectMask2D* outer : t->gameObject()->GetComponents<RectMask2D>()) {
            const auto* outerRect = outer->rectTransform();
            if (outer->isActiveAndEnabled() && outerRect)
                clip = Intersect(clip,
                                 InCanvasSpace(*outerRect, root, PaddedLocal(*outerRect, outer->padding_)));
        }
    }
    return clip;
}

bool RectMask2D::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const {
    // Only this mask's own padded rectangle is tested here, not those of outer masks.
    if (!isActiveAndEnabled()) return true;
    const RectTransform* rect = rectTransform();
    return rect &&
           RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera, padding_);
}

void RectMask2D::PerformClipping() {
    const RectTransform* rect = rectTransform();
    if (!rect || !isActiveAndEnabled()) return;
    Canvas* canvas = nullptr;
    for (const Transform* t = transform(); t && !canvas; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) canvas = c;
    // Without a canvas, canvasRect returns just a default Rect, so the graphics are left as they
    // are instead of being clipped to it.
    if (!canvas) return;
    const Rect clip = canvasRect();
    const Transform& root = *canvas->rootCanvas()->transform();
    for (MaskableGraphic* g : gameObject()->GetComponentsInChildren<MaskableGraphic>()) {
        if (!g->maskable() || !g->canvasRenderer() || g->gameObject() == gameObject()) continue;
        // Beneath a nested mask the inner one clips: its rectangle is already the intersection.
        if (NearestMaskAbove(*g) != this) continue;
        const RectTransform* gr = g->rectTransform();
        if (!gr) continue;
        g->canvasRenderer()->EnableRectClipping(clip);
        const Rect r = InCanvasSpace(*gr, root, gr->rect());
        // The comparisons are strict, so a graphic that only touches the clip edge is not culled.
        // Culling is only switched on here; PerformClippingAll switches it off before each pass.
        const bool outside = r.xMax() < clip.xMin() || r.xMin() > clip.xMax() || r.yMax() < clip.yMin() ||
                             r.yMin() > clip.yMax();
        if (outside) g->canvasRenderer()->SetCull(true);
    }
}

void RectMask2D::PerformClippingAll() {
    // The reset must precede the clipping and covers graphics under no mask too, so one that has
    // left its mask, or whose mask was disabled, loses its old clip rectangle.
    for (Graphic* g : Graphic::allGraphics())
        if (auto* m = dynamic_cast<MaskableGraphic*>(g); m && m->canvasRenderer()) {
            m->canvasRenderer()->SetCull(false);
            m->canvasRenderer()->DisableRectClipping();
        }
    // Walking a copy keeps the iteration valid if the registry changes during the pass.
    const std::vector<RectMask2D*> masks = Registry();
    for (RectMask2D* mask : masks) mask->PerformClipping();
}

void RectMask2D::Reflection::Register() {
    Reflect::Class<RectMask2D>("RectMask2D")
        .Base<UIBehaviour>()
        .Field("m_Padding", &RectMask2D::padding_)
        .Property("padding", &RectMask2D::padding, &RectMask2D::SetPadding)
        .Field("m_Softness", &RectMask2D::softness_)
        .Property("softness", &RectMask2D::softness, &RectMask2D::SetSoftness)
        .Property("canvasRect", &RectMask2D::canvasRect)
        .Method("IsRaycastLocationValid", &RectMask2D::IsRaycastLocationValid)
        .Method("PerformClipping", &RectMask2D::PerformClipping);
}

}  // namespace slg::platform
