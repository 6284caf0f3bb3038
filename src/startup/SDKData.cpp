// SDKData: the settings holder; the asset comes from bundle "data" through the asset facade.
#include "startup/SDKData.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/ClassBuilder.h"

#include "assets/AB.h"
#include "platform/assets/AssetRef.h"
#include "platform/core/Singleton.h"
#include "platform/runtime/Log.h"

namespace slg {

SDKData& SDKData::Instance() { return platform::Singleton<SDKData>::Instance(); }

void SDKData::Init() {
    if (isInit) return;
    isInit = true;
    platform::AssetRef<platform::ScriptableObject> asset;
    try {
        asset = AB::GetAssetScriptObj("data", SDKConfig::kTypeName);
    } catch (const std::exception& error) {
        // A broken settings asset must not keep the game from starting: the build's defaults apply.
        platform::Log::Error(std::string("SDKConfig unreadable, defaults used: ") + error.what());
    }
    const auto config = platform::AssetCast<SDKConfig>(asset);
    SDKCfg = config ? config.shared() : std::make_shared<SDKConfig>();
}

const SDKConfig& SDKData::Config() const {
    static const SDKConfig defaults;
    return SDKCfg ? *SDKCfg : defaults;
}

namespace {
// The scripts reach the single instance's members by class name.
const platform::Reflect::Registrar registerSDKData([] {
    platform::Reflect::Class<SDKData>("SDKData")
        .StaticProperty("SDKCfg", [] { return SDKData::Instance().SDKCfg.get(); })
        .StaticProperty("isInit", [] { return SDKData::Instance().isInit; })
        .StaticMethod("Init", [] { SDKData::Instance().Init(); });
});
}  // namespace

}  // namespace slg
