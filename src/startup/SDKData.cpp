// SDKData: the settings holder; the asset comes from bundle "data" through the loader the asset facade
// installs.
#include "startup/SDKData.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

#include "platform/base/Log.h"
#include "platform/core/Singleton.h"

namespace slg {

SDKData& SDKData::Instance() {
    return platform::Singleton<SDKData>::Instance();
}

void SDKData::Init() {
    if (isInit) return;
    isInit = true;
    std::shared_ptr<SDKConfig> config;
    try {
        if (loadSettingsAsset) config = loadSettingsAsset();
    } catch (const std::exception& error) {
        // A broken settings asset must not keep the game from starting: the build's defaults apply.
        platform::Log::Error(std::string("SDKConfig unreadable, defaults used: ") + error.what());
    }
    SDKCfg = config ? config : std::make_shared<SDKConfig>();
}

const SDKConfig& SDKData::Config() const {
    static const SDKConfig defaults;
    return SDKCfg ? *SDKCfg : defaults;
}

// The scripts reach the single instance's members by class name.
void RegisterSDKData() {
    platform::Reflect::Class<SDKData>("SDKData")
        .StaticProperty("SDKCfg", [] { return SDKData::Instance().SDKCfg.get(); })
        .StaticProperty("isInit", [] { return SDKData::Instance().isInit; })
        .StaticMethod("Init", [] { SDKData::Instance().Init(); });
}

}  // namespace slg
