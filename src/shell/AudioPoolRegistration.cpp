// AudioPoolRegistration: the registration list of this component, in dependency order.
#include "shell/AudioPoolRegistration.h"

#include "luahost/LuaHostRegistration.h"

namespace slg {

void RegisterAudioPoolManager();

void RegisterAudioPool() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterLuaHost();
    RegisterAudioPoolManager();
}

}  // namespace slg
