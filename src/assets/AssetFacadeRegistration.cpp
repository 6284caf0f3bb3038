// AssetFacadeRegistration: the registration list of this component, in dependency order.
#include "assets/AssetFacadeRegistration.h"

#include "assets/AB.h"
#include "platform/assets/AssetRef.h"
#include "startup/SDKData.h"
#include "startup/VocabularyRegistration.h"

namespace slg {

void RegisterAB();
void RegisterAssetBundleHelper();
void RegisterSceneObjectExtern();

void RegisterAssetFacade() {
    // The flag is set before the work starts, so a repeated or nested call returns without
    // registering anything twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterVocabulary();
    // Only the hook is stored here; AB is asked for the SDKConfig object when the hook is called.
    SDKData::loadSettingsAsset = [] {
        return platform::AssetCast<SDKConfig>(AB::GetAssetScriptObj("data", SDKConfig::kTypeName)).shared();
    };
    RegisterAB();
    RegisterAssetBundleHelper();
    RegisterSceneObjectExtern();
}

}  // namespace slg
