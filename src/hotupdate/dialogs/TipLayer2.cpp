// TipLayer2: clearing the instance with its object.
#include "hotupdate/dialogs/TipLayer2.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

void TipLayer2::OnDestroy() {
    // Only its own entry: another layer set since then stays the instance.
    if (Instance.get() == this) Instance = nullptr;
}

void RegisterTipLayer2() {
    platform::Reflect::Class<TipLayer2>("TipLayer2").Base<platform::MonoBehaviour>().StaticField("Instance", &TipLayer2::Instance);
}

}  // namespace slg
