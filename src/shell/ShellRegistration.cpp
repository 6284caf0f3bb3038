// ShellRegistration: every component's registration, in dependency order.
#include "shell/ShellRegistration.h"

#include "assets/AssetFacadeRegistration.h"
#include "luahost/LuaHostRegistration.h"
#include "mapunits/MapunitsRegistration.h"
#include "net/ConnectionRegistration.h"
#include "platform/EngineRegistration.h"
#include "shell/AudioPoolRegistration.h"
#include "shell/ControllersRegistration.h"
#include "shell/layers/CanvasLayersRegistration.h"
#include "startup/StartupServicesRegistration.h"
#include "startup/VocabularyRegistration.h"
#include "ui/UiRegistration.h"
#include "worldmap/WorldmapRegistration.h"

namespace slg {

// Runs one registration function after another, the engine first and the controllers last, and
// keeps no state of its own. The order is the contract: a new component's call belongs below those
// it depends on. An exception from one step ends the list there, with the earlier registrations
// already made.
void RegisterShell() {
    platform::RegisterEngine();
    RegisterVocabulary();
    RegisterAssetFacade();
    RegisterStartupServices();
    RegisterLuaHost();
    RegisterConnection();
    RegisterWorldmap();
    RegisterUiWidgets();
    RegisterMapunits();
    RegisterCanvasLayers();
    RegisterAudioPool();
    RegisterControllers();
}

}  // namespace slg
