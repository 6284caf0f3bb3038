// ConnectionRegistration: the registration list of this component, in dependency order.
#include "net/ConnectionRegistration.h"

#include "luahost/LuaHostRegistration.h"

namespace slg {

void RegisterDC();

void RegisterConnection() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterLuaHost();
    RegisterDC();
}

}  // namespace slg
