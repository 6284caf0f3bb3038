// SDKData: the single holder of the client settings (SDKConfig), loaded once per process from the
// settings asset "SDKConfig" of bundle "data".
#pragma once

#include <functional>
#include <memory>

#include "startup/SDKConfig.h"

namespace slg {

class SDKData {
  public:
    static SDKData& Instance();

    // The loaded settings; none until Init.
    std::shared_ptr<SDKConfig> SDKCfg;
    bool isInit = false;

    // Once per process: the asset "SDKConfig" of bundle "data" when it is an SDKConfig, otherwise
    // (missing, or of another type) a default SDKConfig.
    void Init();

    // Reads the settings asset "SDKConfig" of bundle "data" (none when missing or of another type); the
    // asset facade installs it when the process registers its classes. Unset, Init takes the defaults.
    static inline std::function<std::shared_ptr<SDKConfig>()> loadSettingsAsset;

    // The settings in force: SDKCfg once loaded, the defaults before. Callers that may run before Init
    // (the request parameters can be built from a script at any time) read through this.
    const SDKConfig& Config() const;
};

}  // namespace slg
