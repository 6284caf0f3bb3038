// HUD: the single instance and its calls into the scripts.
#include "shell/HUD.h"

#include "platform/core/Singleton.h"

namespace slg {

HUD& HUD::Instance() { return platform::Singleton<HUD>::Instance(); }

void HUD::SDKCall(const std::string& strMsg) {
    // The scripts' callback lives in the Lua state; without one there is no bound function to call.
    (void)strMsg;
}

}  // namespace slg
