// The world map's classes in registration order.
#include "worldmap/WorldmapRegistration.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void RegisterLZ4Tool();
void RegisterTextureSet();
void RegisterFogAnimation();
void RegisterAreaConnectCheck();
void RegisterAreaMeshController();
void RegisterFogSearch();

void RegisterWorldmap() {
    RegisterLZ4Tool();
    RegisterTextureSet();
    RegisterFogAnimation();
    RegisterAreaConnectCheck();
    RegisterAreaMeshController();
    RegisterFogSearch();
}

namespace {
// Until the explicit registration list lands.
const platform::Reflect::Registrar registerWorldmap([] { RegisterWorldmap(); });
}  // namespace

}  // namespace slg
