// LayoutGroup: the base of groups that place their children: padding, child alignment, the list of
// children taking part (active, not ignoring layout), the group's own summed sizes, and the helpers
// that anchor a child to the group's top-left corner and place it along an axis.
#pragma once

#include <vector>

#include "platform/core/Vector2.h"
#include "platform/ui/TextEnums.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/layout/ILayoutElement.h"
#include "platform/ui/layout/RectOffset.h"

namespace slg::platform {

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
  public:
    const RectOffset& padding() const { return padding_; }
    void SetPadding(const RectOffset& padding) { padding_ = padding; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor alignment) { childAlignment_ = alignment; }

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMinSize_.x; }
    float preferredWidth() const override { return totalPreferredSize_.x; }
    float flexibleWidth() const override { return totalFlexibleSize_.x; }
    float minHeight() const override { return totalMinSize_.y; }
    float preferredHeight() const override { return totalPreferredSize_.y; }
    float flexibleHeight() const override { return totalFlexibleSize_.y; }
    int layoutPriority() const override { return 0; }
    size_t LayoutSettingsDigest() const override;

    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;

    float GetTotalMinSize(int axis) const { return totalMinSize_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferredSize_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexibleSize_[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Where content of that size starts inside the padding, by the child alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
    static void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor);
    static void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size,
                                           float scaleFactor);

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;

  private:
    std::vector<RectTransform*> rectChildren_;
    Vector2 totalMinSize_;
    Vector2 totalPreferredSize_;
    Vector2 totalFlexibleSize_;
};

}  // namespace slg::platform
