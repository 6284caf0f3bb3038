// WorldmapRegistration: one call per class of the world map, in order.
#include "worldmap/WorldmapRegistration.h"

#include "platform/reflect/Reflect.h"
#include "worldmap/Astar.h"
#include "worldmap/AsynAStar.h"
#include "worldmap/FindResult.h"
#include "worldmap/ListHelper.h"
#include "worldmap/Point.h"

namespace slg {

void RegisterWorldmap() {
    RegisterPoint();
    RegisterListHelper();
    RegisterAstar();
    RegisterFindResult();
    RegisterAsynAStar();
}

namespace {
// Until the explicit registration list lands.
const platform::Reflect::Registrar registerWorldmap(&RegisterWorldmap);
}  // namespace

}  // namespace slg
