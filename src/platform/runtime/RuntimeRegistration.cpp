// RuntimeRegistration: the registration list of this component, in dependency order.
#include "platform/runtime/RuntimeRegistration.h"

#include "platform/scene/SceneRegistration.h"

namespace slg::platform {

void RegisterMonoBehaviour();

void RegisterRuntime() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterScene();
    RegisterMonoBehaviour();
}

}  // namespace slg::platform
