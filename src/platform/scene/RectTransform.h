// RectTransform: a transform with a rectangle for UI layout. The rectangle's size comes from the parent
// rectangle and the anchors (size = parent size * (anchorMax - anchorMin) + sizeDelta) and its origin
// from the pivot; the local position is the anchor reference point in the parent plus anchoredPosition.
// A parent without a rectangle counts as a zero-size rectangle at its origin.
#pragma once

#include <array>

#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

class RectTransform final : public Transform {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    const Vector2& anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& v) { anchorMin_ = v; }
    const Vector2& anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& v) { anchorMax_ = v; }
    const Vector2& pivot() const { return pivot_; }
    void SetPivot(const Vector2& v) { pivot_ = v; }
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& v) { sizeDelta_ = v; }
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const Vector2& v) { anchoredPosition_ = v; }
    Vector3 anchoredPosition3D() const {
        return {anchoredPosition_.x, anchoredPosition_.y, localPosition_.z};
    }
    void SetAnchoredPosition3D(const Vector3& v);

    // The rectangle in this transform's local space (x, y are -pivot * size).
    Rect rect() const;
    // Lower-left corner of the rectangle relative to the lower-left anchor.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& v);
    // Upper-right corner of the rectangle relative to the upper-right anchor.
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& v);

    // Corners in order bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Sets the size along an axis keeping the anchors (only sizeDelta changes).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge, placed `inset` from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's rectangle size (zero without a rectangle parent).
    Vector2 parentSize() const;

  protected:
    Vector3 LocalPositionValue() const override;
    void StoreLocalPosition(const Vector3& p) override;

  private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 anchoredPosition_;
};

}  // namespace slg::platform
