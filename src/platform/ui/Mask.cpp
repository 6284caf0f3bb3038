// Mask: the ray-cast side of masking.
#include "platform/ui/Mask.h"

#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransformUtility.h"

namespace slg::platform {

// Looks up the mask's shape, the Graphic on the same object, afresh on each call, and filters ray
// casts by the object's rectangle. The filter does not consult the graphic, so the hit area is the
// full rectangle whatever the shape looks like.
Graphic* Mask::graphic() const {
    return GetComponent<Graphic>();
}

bool Mask::MaskEnabled() const {
    return IsActive() && graphic() != nullptr;
}

bool Mask::IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const {
    // A disabled mask filters nothing, so every point passes; an enabled one without a rectangle
    // rejects them all.
    if (!isActiveAndEnabled()) return true;
    const RectTransform* rect = rectTransform();
    return rect && RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

void Mask::Reflection::Register() {
    Reflect::Class<Mask>("Mask")
        .Base<UIBehaviour>()
        .Field("m_ShowMaskGraphic", &Mask::showMaskGraphic_)
        .Property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::SetShowMaskGraphic)
        .Property("graphic", &Mask::graphic)
        .Method("MaskEnabled", &Mask::MaskEnabled)
        .Method("IsRaycastLocationValid", &Mask::IsRaycastLocationValid);
}

}  // namespace slg::platform
