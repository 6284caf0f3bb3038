// The map units' registry entries, in order.
#include "mapunits/MapunitsRegistration.h"

#include "luahost/LuaHostRegistration.h"
#include "net/ConnectionRegistration.h"

namespace slg {

// Registers the map unit classes through one entry point, after the Lua host and connection
// registrations. The functions declared here are defined next to their classes, so a new class
// needs both a declaration in this list and a call in RegisterMapunits.
void RegisterUpdateTeamPos();
void RegisterUpdateTeamPosHelper();
void RegisterUpdateHelper();
void RegisterUpdateMaterial();
void RegisterUpdateMaterial2();
void RegisterLongRageAtkEft();
void RegisterUpdateAtkEftHelper();
void RegisterMarchBadge();
void RegisterUpdateTeamUI();
void RegisterUpdateMapUintUI();
void RegisterMapLine();
void RegisterMeshScale();
void RegisterMeshChangeMgr();
void RegisterMyMesh();
void RegisterHero();
void RegisterTeam();
void RegisterWalkTo();
void RegisterDragObject();
void RegisterFootPrint();
void RegisterCityEffect();
void RegisterCircleRun();

void RegisterMapunits() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls, so that a call arriving here again while they run returns at once
    // instead of registering everything twice.
    registered = true;
    // These two stay ahead of the map unit classes, which build on what they register.
    RegisterLuaHost();
    RegisterConnection();
    RegisterUpdateTeamPos();
    RegisterUpdateTeamPosHelper();
    RegisterUpdateHelper();
    RegisterUpdateMaterial();
    RegisterUpdateMaterial2();
    RegisterLongRageAtkEft();
    RegisterUpdateAtkEftHelper();
    RegisterMarchBadge();
    RegisterUpdateTeamUI();
    RegisterUpdateMapUintUI();
    RegisterMapLine();
    RegisterMeshScale();
    RegisterMeshChangeMgr();
    RegisterMyMesh();
    RegisterHero();
    RegisterTeam();
    RegisterWalkTo();
    RegisterDragObject();
    RegisterFootPrint();
    RegisterCityEffect();
    RegisterCircleRun();
}

}  // namespace slg
