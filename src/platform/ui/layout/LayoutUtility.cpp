// LayoutUtility: priority-ordered property lookup.
#include "platform/ui/layout/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/layout/ILayoutElement.h"

namespace slg::platform {

namespace {

// Answers what size a rectangle asks for by scanning the components on its object. The public
// getters each pass one property to this template, and the axis versions pick between width and
// height. Nothing is cached, so each call reads the elements' current values, and a size pass has
// to run before computed sizes are up to date. A null rectangle gives 0.
template <typename Property>
float GetLayoutProperty(const RectTransform* rect, Property property, float defaultValue) {
    if (!rect) return 0.0f;
    float value = defaultValue;
    int maxPriority = INT_MIN;
    for (Component* c : rect->gameObject()->GetComponents<Component>()) {
        const auto* element = dynamic_cast<const ILayoutElement*>(c);
        if (!element || !c->isActiveAndEnabled()) continue;
        const int priority = element->layoutPriority();
        // Equal priorities go on, so that the larger value can win below.
        if (priority < maxPriority) continue;
        const float prop = property(*element);
        // A negative value means no opinion and must not raise maxPriority, or it would hide lower
        // priorities. If an element of priority 1 returns -1 and one of priority 0 returns 120,
        // the result is 120; if the first returns 50, the result is 50.
        if (prop < 0.0f) continue;
        if (priority > maxPriority) {
            value = prop;
            maxPriority = priority;
        } else if (prop > value) {
            value = prop;
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::GetMinWidth(const RectTransform* rect) {
    return GetLayoutProperty(
        rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f);
}
float LayoutUtility::GetPreferredWidth(const RectTransform* rect) {
    // Minimum and preferred width are looked up separately and may come from different elements,
    // so the preferred one can be the smaller: minimum 100 and preferred 60 give 100.
    return std::max(GetMinWidth(rect),
                    GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f));
}
float LayoutUtility::GetFlexibleWidth(const RectTransform* rect) {
    // Not raised to any minimum; 0 when no enabled element has an opinion.
    return GetLayoutProperty(
        rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f);
}
float LayoutUtility::GetMinHeight(const RectTransform* rect) {
    return GetLayoutProperty(
        rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}
float LayoutUtility::GetPreferredHeight(const RectTransform* rect) {
    // Same rule as for widths: minimum 30 and preferred 20 give 30.
    return std::max(GetMinHeight(rect),
                    GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f));
}
float LayoutUtility::GetFlexibleHeight(const RectTransform* rect) {
    return GetLayoutProperty(
        rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}
// Axis 0 is width; any other value is taken as height.
float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

void LayoutUtility::Reflection::Register() {
    Reflect::Class<LayoutUtility>("LayoutUtility")
        .StaticMethod("GetMinSize", &LayoutUtility::GetMinSize)
        .StaticMethod("GetPreferredSize", &LayoutUtility::GetPreferredSize)
        .StaticMethod("GetFlexibleSize", &LayoutUtility::GetFlexibleSize)
        .StaticMethod("GetMinWidth", &LayoutUtility::GetMinWidth)
        .StaticMethod("GetPreferredWidth", &LayoutUtility::GetPreferredWidth)
        .StaticMethod("GetFlexibleWidth", &LayoutUtility::GetFlexibleWidth)
        .StaticMethod("GetMinHeight", &LayoutUtility::GetMinHeight)
        .StaticMethod("GetPreferredHeight", &LayoutUtility::GetPreferredHeight)
        .StaticMethod("GetFlexibleHeight", &LayoutUtility::GetFlexibleHeight);
}

}  // namespace slg::platform
