// WorldmapRegistration: the registration list of this component, in dependency order.
#include "worldmap/WorldmapRegistration.h"

#include "luahost/LuaHostRegistration.h"
#include "net/ConnectionRegistration.h"

namespace slg {

void RegisterPoint();
void RegisterListHelper();
void RegisterAstar();
void RegisterFindResult();
void RegisterAsynAStar();

void RegisterLZ4Tool();
void RegisterTextureSet();
void RegisterFogAnimation();
void RegisterAreaConnectCheck();
void RegisterAreaMeshController();
void RegisterFogSearch();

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
    RegisterConnection();
    RegisterLZ4Tool();
    RegisterTextureSet();
    RegisterFogAnimation();
    RegisterAreaConnectCheck();
    RegisterAreaMeshController();
    RegisterFogSearch();
}

}  // namespace slg
