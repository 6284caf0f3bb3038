// MaskableGraphic: registration.
#include "platform/ui/MaskableGraphic.h"

#include "platform/reflect/Reflect.h"
#include "platform/ui/Mask.h"

namespace slg::platform {

// Finds out whether this graphic shapes a mask by asking the Mask on its own object, on each call.
// No Mask, or one whose MaskEnabled fails, gives false; maskable_ plays no part.
bool MaskableGraphic::isMaskingGraphic() const {
    const Mask* mask = GetComponent<Mask>();
    return mask && mask->MaskEnabled();
}

void MaskableGraphic::Reflection::Register() {
    Reflect::Class<MaskableGraphic>("MaskableGraphic")
        .Base<Graphic>()
        .Field("m_Maskable", &MaskableGraphic::maskable_)
        .Property("maskable", &MaskableGraphic::maskable, &MaskableGraphic::SetMaskable)
        .Property("isMaskingGraphic", &MaskableGraphic::isMaskingGraphic);
}

}  // namespace slg::platform
