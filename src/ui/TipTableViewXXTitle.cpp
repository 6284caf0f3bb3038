// TipTableViewXXTitle: registration.
#include "ui/TipTableViewXXTitle.h"

#include "platform/reflect/Reflect.h"

namespace slg {

// Registers the title class with its text field, the label that TipTableViewXX::FillTitle writes
// the heading into.
void RegisterTipTableViewXXTitle() {
    platform::Reflect::Class<TipTableViewXXTitle>("TipTableViewXXTitle")
        .Base<platform::MonoBehaviour>()
        .Field("text", &TipTableViewXXTitle::text);
}

}  // namespace slg
