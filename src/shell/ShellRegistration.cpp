// ShellRegistration: every component's registration, in dependency order.
#include "shell/ShellRegistration.h"

#include "assets/AssetFacadeRegistration.h"
#include "luahost/LuaHostRegistration.h"
#include "net/ConnectionRegistration.h"
#include "platform/EngineRegistration.h"
#include "shell/ControllersRegistration.h"
#include "startup/StartupServicesRegistration.h"
#include "startup/VocabularyRegistration.h"

namespace slg {

void RegisterShell() {
    platform::RegisterEngine();
    RegisterVocabulary();
    RegisterAssetFacade();
    RegisterStartupServices();
    RegisterLuaHost();
    RegisterConnection();
    RegisterControllers();
}

}  // namespace slg
