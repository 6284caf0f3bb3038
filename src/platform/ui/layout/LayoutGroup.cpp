// LayoutGroup: child list and placement helpers.
#include "platform/ui/layout/LayoutGroup.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace slg::platform {

// Gathers the children a group lays out, stores the group's summed sizes and turns positions
// measured from the top-left corner into anchored positions. While enabled, a group is registered
// with LayoutRebuilder, which drives the passes. The horizontal size pass must come first, because
// it refills the child list that rectChildren() hands out afterwards. Derived groups store their
// totals per axis and place children through the static helpers.
void LayoutGroup::OnEnable() {
    LayoutRebuilder::RegisterController(this);
}
void LayoutGroup::OnDisable() {
    LayoutRebuilder::UnregisterController(this);
    // Once unregistered, the group no longer brings its root into RebuildAll, so the root is
    // queued here.
    if (RectTransform* rect = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rect);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Cleared before the null check, so a group without a rectangle ends up with no children
    // rather than old ones.
    rectChildren_.clear();
    const RectTransform* rect = rectTransform();
    if (!rect) return;
    for (Transform* t : rect->children()) {
        auto* child = dynamic_cast<RectTransform*>(t);
        if (!child || !child->gameObject()->activeInHierarchy()) continue;
        bool ignored = false;
        for (Component* c : child->gameObject()->GetComponents<Component>()) {
            auto* ignorer = dynamic_cast<ILayoutIgnorer*>(c);
            // One enabled ignorer that says yes is enough to leave the child out; a disabled one
            // has no say.
            if (ignorer && c->isActiveAndEnabled() && ignorer->ignoreLayout()) ignored = true;
        }
        if (!ignored) rectChildren_.push_back(child);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    // Axis 0 is x and feeds the width getters, axis 1 is y and feeds the height getters.
    totalMinSize_[axis] = totalMin;
    totalPreferredSize_[axis] = totalPreferred;
    totalFlexibleSize_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFactor(childAlignment_) : VerticalFactor(childAlignment_);
}

// With width 200, left and right padding 10, content 100 and a factor of 0.5, the surplus is 80
// and the start is 10 + 40 = 50. Content that is too large makes the surplus negative, so a factor
// above 0 moves the start back past the padding. The group must have a rectangle.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding +
                           static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const float available = rectTransform()->rect().size()[axis];
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
    SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
    if (!rect) return;
    // Anchored to the top-left corner: x grows right from the left edge, y down from the top edge.
    rect->SetAnchorMin({0.0f, 1.0f});
    rect->SetAnchorMax({0.0f, 1.0f});
    // Only the given axis is changed; the other keeps its position from its own pass.
    Vector2 anchored = rect->anchoredPosition();
    anchored[axis] = axis == 0 ? pos + rect->sizeDelta()[axis] * rect->pivot()[axis] * scaleFactor
                               : -pos - rect->sizeDelta()[axis] * (1.0f - rect->pivot()[axis]) * scaleFactor;
    rect->SetAnchoredPosition(anchored);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size,
                                             float scaleFactor) {
    if (!rect) return;
    rect->SetAnchorMin({0.0f, 1.0f});
    rect->SetAnchorMax({0.0f, 1.0f});
    Vector2 sizeDelta = rect->sizeDelta();
    sizeDelta[axis] = size;
    rect->SetSizeDelta(sizeDelta);
    Vector2 anchored = rect->anchoredPosition();
    // The pivot is what gets positioned: pos 10, size 40 and pivot 0.5 give x = 30, or y = -30.
    // The scale shrinks only the pivot's share, while sizeDelta keeps the unscaled size.
    anchored[axis] = axis == 0 ? pos + size * rect->pivot()[axis] * scaleFactor
                               : -pos - size * (1.0f - rect->pivot()[axis]) * scaleFactor;
    rect->SetAnchoredPosition(anchored);
}

void LayoutGroup::Reflection::Register() {
    Reflect::Class<RectOffset>("RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom)
        .Property("horizontal", &RectOffset::horizontal)
        .Property("vertical", &RectOffset::vertical);
    // The "m_" names reach the stored fields directly, while the plain names go through the
    // accessors. The padding getter is wrapped so that it returns a copy instead of a reference.
    // The size properties have no setter, since they come from layout.
    Reflect::Class<LayoutGroup>("LayoutGroup")
        .Base<UIBehaviour>()
        .Field("m_Padding", &LayoutGroup::padding_)
        .Property(
            "padding", [](const LayoutGroup& g) { return g.padding(); }, &LayoutGroup::SetPadding)
        .Field("m_ChildAlignment", &LayoutGroup::childAlignment_)
        .Property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::SetChildAlignment)
        .Property("minWidth", &LayoutGroup::minWidth)
        .Property("preferredWidth", &LayoutGroup::preferredWidth)
        .Property("flexibleWidth", &LayoutGroup::flexibleWidth)
        .Property("minHeight", &LayoutGroup::minHeight)
        .Property("preferredHeight", &LayoutGroup::preferredHeight)
        .Property("flexibleHeight", &LayoutGroup::flexibleHeight);
}

}  // namespace slg::platform
