// UIBehaviour: registration.
#include "platform/ui/UIBehaviour.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"

namespace slg::platform {

// Finds a component's RectTransform by casting its transform, so a plain Transform gives nullptr,
// and exposes that lookup and IsActive to scripts by reflection.
RectTransform* UIBehaviour::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

void UIBehaviour::Reflection::Register() {
    Reflect::Class<UIBehaviour>("UIBehaviour")
        .Base<MonoBehaviour>()
        .Method("IsActive", &UIBehaviour::IsActive)
        .Property("rectTransform", &UIBehaviour::rectTransform);
}

}  // namespace slg::platform
