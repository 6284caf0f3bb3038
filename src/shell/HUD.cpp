// HUD: the single instance, layer copies and its calls into the scripts.
#include "shell/HUD.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/ClassBuilder.h"

#include "luahost/LuaBehaviour.h"
#include "platform/core/Singleton.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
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
    // The scripts' callback lives in the Lua state; without a state, a "mal" table or its function
    // there is nothing bound to call. A Lua error of the callback reaches the caller.
    if (!LuaBehaviour::HasLuaEnv()) return;
    const auto state = LuaBehaviour::luaEnv();
    if (!state || state->disposed()) return;
    const platform::LuaTable mal = state->Globals().GetTable("mal");
    if (!mal) return;
    const platform::LuaFunction callback = mal.GetFunction("sdkCallBack");
    if (callback) callback.Call(strMsg);
}

namespace {
// The scripts' view of the flags and of the layer copies.
const platform::Reflect::Registrar registerHUD([] {
    platform::Reflect::Class<HUD>("HUD")
        .StaticField("isFirstLoading", &HUD::isFirstLoading)
        .StaticField("isMaintainRefresh", &HUD::isMaintainRefresh)
        .StaticMethod("ShowLayer", [](const platform::AssetRef<platform::TemplateAsset>& layer) {
            return HUD::Instance().ShowLayer(layer);
        })
        .StaticMethod("SDKCall", [](const std::string& message) { HUD::Instance().SDKCall(message); });
});
}  // namespace

}  // namespace slg
