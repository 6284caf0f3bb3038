// WorldmapRegistration: the registration list of this component, in dependency order.
#include "worldmap/WorldmapRegistration.h"

#include "luahost/LuaHostRegistration.h"

namespace slg {

void RegisterPoint();
void RegisterListHelper();
void RegisterAstar();
void RegisterFindResult();
void RegisterAsynAStar();

void RegisterWorldmap() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterLuaHost();
    RegisterPoint();
    RegisterListHelper();
    RegisterAstar();
    RegisterFindResult();
    RegisterAsynAStar();
}

}  // namespace slg
