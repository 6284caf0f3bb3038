// TipLayer: clearing the instance with its object.
#include "hotupdate/dialogs/TipLayer.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

void TipLayer::OnDestroy() {
    // Only its own entry: another layer set since then stays the instance.
    if (Instance.get() == this) Instance = nullptr;
}

void RegisterTipLayer() {
    platform::Reflect::Class<TipLayer>("TipLayer").Base<platform::MonoBehaviour>().StaticField("Instance", &TipLayer::Instance);
}

}  // namespace slg
