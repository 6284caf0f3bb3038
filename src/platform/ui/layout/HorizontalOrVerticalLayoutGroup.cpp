// HorizontalOrVerticalLayoutGroup: summing children along and across the axis, then distributing space.
#include "platform/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/layout/LayoutUtility.h"

namespace slg::platform {

// Lays children out in a row or column in two stages: CalcAlongAxis totals their minimum,
// preferred and flexible sizes, and SetChildrenAlongAxis later compares those totals with the real
// size to place each child. Both stages measure children through this helper with the same flags,
// so sums and placement agree. The totals for an axis must therefore be calculated before that
// axis is placed.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        // A child whose size is not controlled counts at its current size for both minimum and
        // preferred, so a tight group cannot shrink its slot.
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // This applies to uncontrolled children as well: their slot may grow while their own size
    // stays the same.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // True when the axis crosses the stacking direction: a column (isVertical) gives true for axis
    // 0 and false for axis 1.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (const RectTransform* child : rectChildren()) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            const float scale = child->localScale()[axis];
            min *= scale;
            preferred *= scale;
            flexible *= scale;
        }
        if (alongOtherAxis) {
            // Across the stack the largest child decides. The totals start at the padding, so an
            // empty group reports just that.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // Each child added a gap after itself, so the last one is removed: three children of 50 with
    // spacing 10 make 180 - 10 = 170. An empty group added none.
    if (!alongOtherAxis && !rectChildren().empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // A child's minimum may exceed its preferred size; raising the total keeps the range used for
    // interpolation from turning negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform()->rect().size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    // Reversal works on a local copy, so the group's own child order is left as it was.
    std::vector<RectTransform*> children = rectChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());

    if (alongOtherAxis) {
        const float innerSize =
            size - static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
        for (RectTransform* child : children) {
            float min = 0, preferred = 0, flexible = 0;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float scale = useScale ? child->localScale()[axis] : 1.0f;
            // With 180 inside the padding, minimum 50 and preferred 100, an inflexible child gets
            // 100 and a flexible one fills all 180.
            const float required = std::clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            const float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxisWithScale(child, axis, start, required, scale);
            } else {
                // An uncontrolled child keeps its size and is aligned inside its slot: a 100 child
                // in a 180 slot at alignment 0.5 shifts by 40.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scale);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float flexibleMultiplier = 0.0f;
    const float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0.0f) {
        // If nothing can grow, the surplus shifts the whole block by its alignment; padding is
        // subtracted because GetStartOffset is given the content size alone. Otherwise it is
        // shared by weight: 60 spare over a total of 3 gives 20 per unit, so a child with flexible
        // 2 gains 40.
        if (GetTotalFlexibleSize(axis) == 0.0f)
            pos = GetStartOffset(
                axis, GetTotalPreferredSize(axis) -
                          static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical()));
        else if (GetTotalFlexibleSize(axis) > 0.0f)
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Between the two totals every child moves the same fraction from minimum to preferred: size
    // 150 between 100 and 200 gives 0.5. Equal totals skip the division by zero and leave children
    // at their minimum.
    float minMaxLerp = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                    (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (RectTransform* child : children) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float scale = useScale ? child->localScale()[axis] : 1.0f;
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
        childSize += flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
        }
        // The size handed to the child is unscaled, so the scale is applied here to advance by the
        // space it really covers.
        pos += childSize * scale + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

// The width of a column is its cross axis, so passing true makes the widest child decide instead
// of a sum.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void HorizontalOrVerticalLayoutGroup::Reflection::Register() {
    using G = HorizontalOrVerticalLayoutGroup;
    // The settings are bound once on the shared base; the row and column classes name it as their
    // base and add no fields.
    Reflect::Class<G>("HorizontalOrVerticalLayoutGroup")
        .Base<LayoutGroup>()
        .Field("spacing", &G::spacing)
        .Field("childForceExpandWidth", &G::childForceExpandWidth)
        .Field("childForceExpandHeight", &G::childForceExpandHeight)
        .Field("childControlWidth", &G::childControlWidth)
        .Field("childControlHeight", &G::childControlHeight)
        .Field("childScaleWidth", &G::childScaleWidth)
        .Field("childScaleHeight", &G::childScaleHeight)
        .Field("reverseArrangement", &G::reverseArrangement);
    Reflect::Class<HorizontalLayoutGroup>("HorizontalLayoutGroup").Base<G>();
    Reflect::Class<VerticalLayoutGroup>("VerticalLayoutGroup").Base<G>();
}

}  // namespace slg::platform
