// StartupServicesRegistration: the registration list of this component, in dependency order.
#include "startup/StartupServicesRegistration.h"

#include "assets/AssetFacadeRegistration.h"

namespace slg {

void RegisterHttpHelper();

void RegisterStartupServices() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterAssetFacade();
    RegisterHttpHelper();
}

}  // namespace slg
