// WorldmapRegistration: the world map's registration list.
#include "worldmap/WorldmapRegistration.h"

#include "platform/reflect/Reflect.h"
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

void RegisterWorldmap() {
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
    RegisterTree();
    RegisterUpdateTree();
    RegisterTreesMgr();
    RegisterCameraPlaneView();
    RegisterUtilitiesZZ();
    RegisterMathHelp();
    RegisterWorldCamera();
}

namespace {
// Until the explicit registration list lands.
const platform::Reflect::Registrar registerWorldmap(&RegisterWorldmap);
}  // namespace

}  // namespace slg
