// VocabularyRegistration: the registration list of this component, in dependency order.
#include "startup/VocabularyRegistration.h"

#include "platform/EngineRegistration.h"

namespace slg {

void RegisterGUtils();
void RegisterHOTDefine();
void RegisterLD();
void RegisterPara();
void RegisterSDKConfig();
void RegisterSDKData();

void RegisterVocabulary() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    platform::RegisterEngine();
    RegisterGUtils();
    RegisterHOTDefine();
    RegisterLD();
    RegisterPara();
    RegisterSDKConfig();
    RegisterSDKData();
}

}  // namespace slg
