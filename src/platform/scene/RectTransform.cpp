// RectTransform: rectangle layout from anchors, pivot and size delta.
#include "platform/scene/RectTransform.h"

#include "platform/core/Mathf.h"

namespace slg::platform {

// Asking the parent for rect() makes it ask its own parent, so the calculation climbs until an
// ancestor is missing or has no rectangle. Nothing is cached: a change to an ancestor shows in the
// next call, and each call costs the whole climb.
Rect RectTransform::ParentRect() const {
    if (auto* parentRect = dynamic_cast<const RectTransform*>(parent())) return parentRect->rect();
    return Rect::zero;
}

Vector2 RectTransform::parentSize() const { return ParentRect().size(); }

Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    float ax = Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x);
    float ay = Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y);
    return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

// x and y are derived from anchoredPosition_ on each call; of the inherited localPosition_ only z
// is used.
Vector3 RectTransform::LocalPositionValue() const {
    Vector2 reference = AnchorReference();
    return {reference.x + anchoredPosition_.x, reference.y + anchoredPosition_.y, localPosition_.z};
}

void RectTransform::StoreLocalPosition(const Vector3& p) {
    Vector2 reference = AnchorReference();
    anchoredPosition_ = {p.x - reference.x, p.y - reference.y};
    localPosition_.z = p.z;
}

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    anchoredPosition_ = {v.x, v.y};
    localPosition_.z = v.z;
}

// With a parent 200 wide, anchors 0 and 1 and sizeDelta -20, the width is 200 * 1 - 20 = 180, and
// pivot 0.5 puts x at -90. Nothing stops a size from going negative.
Rect RectTransform::rect() const {
    Vector2 ps = parentSize();
    Vector2 size{ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// For anchoredPosition 10, sizeDelta 100 and pivot 0.5 this gives 10 - 50 = -40, and offsetMax
// gives 60.
Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

// Moves the lower-left corner and keeps the upper-right one. From offsets -40 and 60 with pivot
// 0.5, setting -20 gives offset 20, sizeDelta 80 and anchoredPosition 10 + 10 = 20, so offsetMax
// is still 20 + 40 = 60.
void RectTransform::SetOffsetMin(const Vector2& v) {
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one - pivot_);
}

// Mirror of SetOffsetMin: the size grows by the offset and the position moves by the pivot's
// share, which leaves offsetMin where it was.
void RectTransform::SetOffsetMax(const Vector2& v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0.0f}, Vector3{r.xMin(), r.yMax(), 0.0f}, Vector3{r.xMax(), r.yMax(), 0.0f},
            Vector3{r.xMax(), r.yMin(), 0.0f}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    Matrix4x4 toWorld = localToWorldMatrix();
    for (auto& c : corners) c = toWorld.MultiplyPoint3x4(c);
    return corners;
}

// Solves the size formula for sizeDelta: size 150 in a parent 200 wide with anchors 0 and 1 stores
// -50. The value is fixed at this moment, so a later change of the parent's size changes the
// rectangle again.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    // The Axis values double as vector indices, 0 for x and 1 for y.
    int i = static_cast<int>(axis);
    sizeDelta_[i] = size - parentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = (edge == Edge::Top || edge == Edge::Right);
    float anchor = fromEnd ? 1.0f : 0.0f;
    // With both anchors on the same edge the parent's size drops out, so sizeDelta is the size
    // itself. The other axis is left alone.
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // Places the pivot so that the near edge lies inset inside the parent. For inset 10, size 100
    // and pivot 0.25, Left gives 10 + 25 = 35 and Right gives -10 - 75 = -85, whose right edge is
    // at -85 + 75 = -10.
    anchoredPosition_[axis] = fromEnd ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
}

}  // namespace slg::platform

#include "platform/reflect/Reflect.h"

namespace slg::platform {

void RegisterRectTransform() {
    Reflect::Enum<RectTransform::Axis>("RectTransform.Axis")
        .Value("Horizontal", RectTransform::Axis::Horizontal)
        .Value("Vertical", RectTransform::Axis::Vertical);
    Reflect::Enum<RectTransform::Edge>("RectTransform.Edge")
        .Value("Left", RectTransform::Edge::Left)
        .Value("Right", RectTransform::Edge::Right)
        .Value("Top", RectTransform::Edge::Top)
        .Value("Bottom", RectTransform::Edge::Bottom);
    // The rect property has only a getter, since it is computed; scripts change it through the
    // anchors, offsets and sizes.
    Reflect::Class<RectTransform>("RectTransform")
        .Base<Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::SetAnchoredPosition3D)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
        .Property("rect", &RectTransform::rect)
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors)
        .Method("SetInsetAndSizeFromParentEdge", &RectTransform::SetInsetAndSizeFromParentEdge)
        .Method("GetWorldCorners", [](const RectTransform& r) {
            auto c = r.GetWorldCorners();
            return std::vector<Vector3>(c.begin(), c.end());
        })
        .Method("GetLocalCorners", [](const RectTransform& r) {
            auto c = r.GetLocalCorners();
            return std::vector<Vector3>(c.begin(), c.end());
        });
}

}  // namespace slg::platform
