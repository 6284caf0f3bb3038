// HUD: the single instance, layer copies, the overlay flags and the calls into the scripts' g_HUD.
#include "shell/HUD.h"

#include "platform/core/Singleton.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Template.h"

namespace slg {

HUD& HUD::Instance() { return platform::Singleton<HUD>::Instance(); }

platform::SceneObject* HUD::ShowLayer(const platform::AssetRef<platform::TemplateAsset>& layer) {
    if (!layer) return nullptr;
    const auto loaded = platform::Template::Load(layer->json(), layer->name());
    return loaded->Instantiate();
}

void HUD::ShowTip(const std::string& strMsg) { CallMethod("ShowTip", {strMsg}); }

void HUD::Logout() { CallMethod("Logout"); }

void HUD::OnConnectOpen(int i) { CallMethod("OnConnectOpen", {i}); }

void HUD::ReconnectFailed() { CallMethod("ReconnectFailed"); }

void HUD::ShowLoading(const std::string& strInfo) {
    isShowLoading = true;
    CallMethod("ShowLoading", {strInfo});
}

void HUD::CloseLoading() {
    isShowLoading = false;
    CallMethod("CloseLoading");
}

void HUD::ShowLoadingPure(const std::string& strInfo, float t1, float t2) {
    isShowLoading = true;
    CallMethod("ShowLoadingPure", {strInfo, t1, t2});
}

void HUD::CloseLoadingPure() {
    isShowLoading = false;
    CallMethod("CloseLoadingPure");
}

void HUD::OnSocketError(const std::string& strMsg) { CallMethod("OnSocketError", {strMsg}); }

void HUD::OnPongTime(std::int64_t time) { CallMethod("OnPongTime", {time}); }

void HUD::SetLogState() { CallMethod("SetLogState"); }

}  // namespace slg

// ---- script side: reached through the Lua binding's current state (pending that binding) ----
namespace slg {

void HUD::ShowTip(const std::string& strEnumType, const std::string& strEnumId) {
    (void)strEnumType, (void)strEnumId;
}

void HUD::SDKCall(const std::string& strMsg) { (void)strMsg; }

void HUD::ShowReconnect(const std::string& strMsg, const std::string& strInfo) { (void)strMsg, (void)strInfo; }

void HUD::CallMethod(const char* method, std::vector<platform::Value> args) { (void)method, (void)args; }

}  // namespace slg
