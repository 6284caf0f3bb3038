// HUD: the native facade through which native code reaches the scripts' HUD, and the process-wide
// flags the start-up sequence shares with the scripts.
#pragma once

#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/TemplateAsset.h"

namespace slg::platform {
class SceneObject;
}

namespace slg {

class HUD {
public:
    static HUD& Instance();

    // True from process start until the start scene has reset the SDK login keys once.
    static inline bool isFirstLoading = true;
    // Set while the maintenance dialog refreshes the start-up answer.
    static inline bool isMaintainRefresh = false;

    // A live copy of the template (at the root of the active scene); none when there is no template.
    platform::SceneObject* ShowLayer(const platform::AssetRef<platform::TemplateAsset>& layer);

    // Hands a platform SDK message (a JSON text) to the scripts' "mal.sdkCallBack".
    void SDKCall(const std::string& strMsg);
};

}  // namespace slg
