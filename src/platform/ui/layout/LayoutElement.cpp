// LayoutElement: setters that ask for a new layout.
#include "platform/ui/layout/LayoutElement.h"

#include "platform/reflect/Reflect.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace slg::platform {

// Stores the sizes a layout group should read for this object and asks for a new layout when one
// changes. Setters compare first, so writing the same value again costs no rebuild, and real
// changes go through SetDirty after the new value is stored.
void LayoutElement::Set(float& field, float value) {
    if (field == value) return;
    field = value;
    SetDirty();
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
    if (ignoreLayout_ == ignore) return;
    ignoreLayout_ = ignore;
    SetDirty();
}

void LayoutElement::SetLayoutPriority(int priority) {
    if (layoutPriority_ == priority) return;
    layoutPriority_ = priority;
    SetDirty();
}

// While the component is inactive, the new value is kept but no rebuild is requested.
void LayoutElement::SetDirty() {
    if (IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutElement::Reflection::Register() {
    // The m_ entries write the members directly and so skip the comparison and SetDirty, while the
    // properties go through the setters. Code that changes a value through a field entry gets no
    // rebuild request from this class.
    Reflect::Class<LayoutElement>("LayoutElement")
        .Base<UIBehaviour>()
        .Field("m_IgnoreLayout", &LayoutElement::ignoreLayout_)
        .Field("m_MinWidth", &LayoutElement::minWidth_)
        .Field("m_MinHeight", &LayoutElement::minHeight_)
        .Field("m_PreferredWidth", &LayoutElement::preferredWidth_)
        .Field("m_PreferredHeight", &LayoutElement::preferredHeight_)
        .Field("m_FlexibleWidth", &LayoutElement::flexibleWidth_)
        .Field("m_FlexibleHeight", &LayoutElement::flexibleHeight_)
        .Field("m_LayoutPriority", &LayoutElement::layoutPriority_)
        .Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout)
        .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth)
        .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight)
        .Property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth)
        .Property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight)
        .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth)
        .Property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight)
        .Property("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority);
}

}  // namespace slg::platform
