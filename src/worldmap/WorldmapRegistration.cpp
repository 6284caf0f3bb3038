// WorldmapRegistration: the world map's registration list.
#include "worldmap/WorldmapRegistration.h"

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
    static bool registered = false;
    if (registered) return;
    registered = true;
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

}  // namespace slg
