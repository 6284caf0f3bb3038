// Behaviour: the enabled flag.
#include "platform/scene/Behaviour.h"

#include "platform/scene/Lifecycle.h"

namespace slg::platform {

// Stores the flag and passes real changes to Lifecycle, which reads it back through enabledSelf,
// so the write must come first. Setting the same value again triggers nothing.
void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Lifecycle::OnEnabledChanged(this);
}

}  // namespace slg::platform

#include "platform/reflect/Reflect.h"

namespace slg::platform {

void RegisterBehaviour() {
    Reflect::Class<Behaviour>("Behaviour").Base<Component>().Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
}

}  // namespace slg::platform
