// EngineRegistration: the registration list of this component, in dependency order.
#include "platform/EngineRegistration.h"

#include "platform/audio/AudioRegistration.h"
#include "platform/lua/LuaRegistration.h"
#include "platform/runtime/RuntimeRegistration.h"
#include "platform/ui/UiRegistration.h"

namespace slg::platform {

void RegisterEngine() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterUi();
    RegisterLua();
    RegisterRuntime();
    RegisterAudio();
}

}  // namespace slg::platform
