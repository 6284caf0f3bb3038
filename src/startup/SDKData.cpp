// SDKData: the settings holder; the asset comes from bundle "data" through the asset facade.
#include "startup/SDKData.h"

#include "platform/core/Singleton.h"

namespace slg {

SDKData& SDKData::Instance() { return platform::Singleton<SDKData>::Instance(); }

const SDKConfig& SDKData::Config() const {
    static const SDKConfig defaults;
    return SDKCfg ? *SDKCfg : defaults;
}

}  // namespace slg
