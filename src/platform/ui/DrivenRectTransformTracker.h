// DrivenRectTransformTracker: the record of which properties of other rectangles a component controls
// (a scroll rect sizing its viewport, a bar it fits). Editors show driven properties as read-only and
// leave them out of saved scenes; here the record is kept so tools and tests can ask who drives what.
#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace slg::platform {

class Object;
class RectTransform;

enum class DrivenTransformProperties : unsigned {
    None = 0,
    AnchoredPositionX = 1u << 1,
    AnchoredPositionY = 1u << 2,
    AnchorMinX = 1u << 8,
    AnchorMinY = 1u << 9,
    AnchorMaxX = 1u << 10,
    AnchorMaxY = 1u << 11,
    SizeDeltaX = 1u << 12,
    SizeDeltaY = 1u << 13,
    AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
    AnchorMin = AnchorMinX | AnchorMinY,
    AnchorMax = AnchorMaxX | AnchorMaxY,
    SizeDelta = SizeDeltaX | SizeDeltaY,
};

constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b) {
    return static_cast<DrivenTransformProperties>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasAny(DrivenTransformProperties set, DrivenTransformProperties wanted) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(wanted)) != 0;
}

class DrivenRectTransformTracker {
  public:
    struct Entry {
        Ref<Object> driver;
        Ref<RectTransform> rect;
        DrivenTransformProperties properties = DrivenTransformProperties::None;
    };

    void Add(Object* driver, RectTransform* rect, DrivenTransformProperties properties);
    void Clear() { entries_.clear(); }
    const std::vector<Entry>& entries() const { return entries_; }
    // What this record drives on `rect` (None when it drives nothing there).
    DrivenTransformProperties DrivenOn(const RectTransform* rect) const;

  private:
    std::vector<Entry> entries_;
};

}  // namespace slg::platform
