// ContentSizeFitter: one axis at a time.
#include "platform/ui/layout/ContentSizeFitter.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/layout/LayoutRebuilder.h"
#include "platform/ui/layout/LayoutUtility.h"

namespace slg::platform {

// Fits the component's own rectangle to the size LayoutUtility reports for it, one axis per call.
// Enabling registers the object with LayoutRebuilder and disabling unregisters the same pointer,
// so the two calls must stay paired.
void ContentSizeFitter::OnEnable() {
    LayoutRebuilder::RegisterController(this);
}
void ContentSizeFitter::OnDisable() {
    LayoutRebuilder::UnregisterController(this);
}

// The axis number picks the fit mode (0 reads horizontalFit) and is later cast to
// RectTransform::Axis, so that enum has to keep the same numbering.
void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    RectTransform* rect = rectTransform();
    // Unconstrained leaves the current size alone, so past this line only MinSize and
    // PreferredSize remain.
    if (fit == FitMode::Unconstrained || !rect) return;
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                               : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void ContentSizeFitter::Reflection::Register() {
    Reflect::Enum<FitMode>("ContentSizeFitter.FitMode")
        .Value("Unconstrained", FitMode::Unconstrained)
        .Value("MinSize", FitMode::MinSize)
        .Value("PreferredSize", FitMode::PreferredSize);
    Reflect::Class<ContentSizeFitter>("ContentSizeFitter")
        .Base<UIBehaviour>()
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit)
        .Method("SetLayoutHorizontal", &ContentSizeFitter::SetLayoutHorizontal)
        .Method("SetLayoutVertical", &ContentSizeFitter::SetLayoutVertical);
}

}  // namespace slg::platform
