// WorldmapRegistration: the registration list of this component, in dependency order.
#include "worldmap/WorldmapRegistration.h"

#include "luahost/LuaHostRegistration.h"
#include "net/ConnectionRegistration.h"
#include "worldmap/CSVLodMap.h"
#include "worldmap/CameraPlaneView.h"
#include "worldmap/MapResLodConfig.h"
#include "worldmap/MathHelp.h"
#include "worldmap/Tree.h"
#include "worldmap/TreesMgr.h"
#include "worldmap/UpdateTree.h"
#include "worldmap/UtilitiesZZ.h"
#include "worldmap/WorldCamera.h"

namespace slg {

// Runs the registration functions of the world map, and those of the Lua host and the connection
// it builds on, once and in a fixed order. The functions declared here by hand are defined
// elsewhere, so their names and namespace must match those definitions or linking fails.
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
void RegisterAllianceAreaShader();

void RegisterWorldmap() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls, so that a call arriving during registration also returns at once.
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
    RegisterAllianceAreaShader();
    RegisterTreeCfg();
    RegisterMapPrefabConfig();
    RegisterMapAllConfig();
    RegisterMapChunckConfig();
    RegisterMapAllResInfoConfig();
    RegisterMapAreaConnectConfig();
    RegisterMapSpecialBuildingInfoConfig();
    RegisterMapMoveCityObstacleNumConfig();
    RegisterMapResLodConfig();
    RegisterCSVLodMap();
    // Tree goes before TreesMgr, which keeps its trees as Tree values. A new type belongs after
    // the types it uses.
    RegisterTree();
    RegisterUpdateTree();
    RegisterTreesMgr();
    RegisterCameraPlaneView();
    RegisterUtilitiesZZ();
    RegisterMathHelp();
    RegisterWorldCamera();
}

}  // namespace slg
