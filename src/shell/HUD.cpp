// HUD: the single instance, layer copies and its calls into the scripts.
#include "shell/HUD.h"

#include "platform/core/Singleton.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Template.h"

namespace slg {

HUD& HUD::Instance() { return platform::Singleton<HUD>::Instance(); }

platform::SceneObject* HUD::ShowLayer(const platform::AssetRef<platform::TemplateAsset>& layer) {
    if (!layer) return nullptr;
    const auto loaded = platform::Template::Load(layer->json(), layer->name());
    return loaded->Instantiate();
}

void HUD::SDKCall(const std::string& strMsg) {
    // The scripts' callback lives in the Lua state; without one there is no bound function to call.
    (void)strMsg;
}

}  // namespace slg
