// LuaRegistration: the registration list of this component, in dependency order.
#include "platform/lua/LuaRegistration.h"

#include "platform/runtime/RuntimeRegistration.h"

namespace slg::platform {

void RegisterLuaFunction();
void RegisterVectors();
void RegisterRotationsAndColours();
void RegisterAreas();
void RegisterLuaTable();

void RegisterLua() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterRuntime();
    RegisterLuaFunction();
    RegisterVectors();
    RegisterRotationsAndColours();
    RegisterAreas();
    RegisterLuaTable();
}

}  // namespace slg::platform
