// HUD: the single instance, layer copies, the overlay flags and the calls into the scripts' g_HUD.
#include "shell/HUD.h"

#include "assets/AB.h"
#include "luahost/LuaBehaviour.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/core/Singleton.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaValues.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/Transform.h"
#include "shell/layers/TopLayer.h"

namespace slg {

namespace {
// Carries native calls into the scripts' HUD table and places template copies in the scene. Most
// operations are thin wrappers that end in CallMethod, which finds the current Lua state, the
// table and the function anew on each call and quietly gives up when one is absent. The loading
// calls also keep a process-wide flag that the heartbeat code reads. RegisterHUD exposes the same
// operations to scripts as static methods, so a script can call through native code back into its
// own table.
constexpr const char* kTopLayerTemplate = "TopLayer";
}  // namespace

HUD& HUD::Instance() {
    return platform::Singleton<HUD>::Instance();
}

platform::SceneObject* HUD::ShowLayer(const platform::AssetRef<platform::TemplateAsset>& layer) {
    if (!layer) return nullptr;
    // The parsed template lives only for this call; the caller gets the instantiated copy.
    const auto loaded = platform::Template::Load(layer->json(), layer->name());
    return loaded->Instantiate();
}

// The first successful call builds the layer and registers it, so later calls return at the first
// line while that instance lives. A template without the component still works, because one is
// added to the copy.
TopLayer* HUD::GetTopLayer() {
    if (TopLayer* layer = TopLayer::Instance()) return layer;
    platform::SceneObject* copy = ShowLayer(AB::GetAsset<platform::TemplateAsset>("pf", kTopLayerTemplate));
    if (copy == nullptr) return nullptr;
    TopLayer* layer = copy->GetComponent<TopLayer>();
    if (layer == nullptr) layer = copy->AddComponent<TopLayer>();
    TopLayer::SetInstance(layer);
    return layer;
}

platform::SceneObject* HUD::ShowOnTopLayer(const platform::AssetRef<platform::TemplateAsset>& layer) {
    // The copy is made before the top layer is looked up, so a missing template returns early and
    // does not create a top layer as a side effect.
    platform::SceneObject* copy = ShowLayer(layer);
    if (copy == nullptr) return nullptr;
    if (TopLayer* top = GetTopLayer()) copy->transform()->SetParent(top->transform(), false);
    return copy;
}

void HUD::ShowTip(const std::string& strMsg) {
    CallMethod("ShowTip", {strMsg});
}

void HUD::Logout() {
    CallMethod("Logout");
}

void HUD::OnConnectOpen(int i) {
    CallMethod("OnConnectOpen", {i});
}

void HUD::ReconnectFailed() {
    CallMethod("ReconnectFailed");
}

void HUD::ShowLoading(const std::string& strInfo) {
    // The flag changes before the script call, so it is set even when no script is there to draw
    // the overlay or when the script raises an error. PersistentLayer stops counting unanswered
    // heartbeats while it is true.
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
    // Both overlay kinds share one flag without counting: closing either clears it, even if the
    // other was opened too.
    isShowLoading = false;
    CallMethod("CloseLoadingPure");
}

void HUD::OnSocketError(const std::string& strMsg) {
    CallMethod("OnSocketError", {strMsg});
}

void HUD::OnPongTime(std::int64_t time) {
    CallMethod("OnPongTime", {time});
}

void HUD::SetLogState() {
    CallMethod("SetLogState");
}

// The HUD as scripts see it: its flags and operations under the class name.
void RegisterHUD() {
    // Each registered method asks for the instance when it is called, so registration alone does
    // not create the HUD.
    auto self = []() -> HUD& { return HUD::Instance(); };
    using Text = const std::string&;
    // ShowTip is registered twice; the two entries differ in their number of arguments, one text
    // or an enum type with an id.
    platform::Reflect::Class<HUD>("HUD")
        .StaticField("vtid", &HUD::vtid)
        .StaticField("isFirstLoading", &HUD::isFirstLoading)
        .StaticField("isMaintainRefresh", &HUD::isMaintainRefresh)
        .StaticField("isShowLoading", &HUD::isShowLoading)
        .StaticMethod("ShowTip", [self](Text msg) { self().ShowTip(msg); })
        .StaticMethod("ShowTip", [self](Text type, Text id) { self().ShowTip(type, id); })
        .StaticMethod("SDKCall", [self](Text msg) { self().SDKCall(msg); })
        .StaticMethod("Logout", [self] { self().Logout(); })
        .StaticMethod("OnConnectOpen", [self](int i) { self().OnConnectOpen(i); })
        .StaticMethod("ShowReconnect", [self](Text msg, Text info) { self().ShowReconnect(msg, info); })
        .StaticMethod("ReconnectFailed", [self] { self().ReconnectFailed(); })
        .StaticMethod("ShowLoading", [self](Text info) { self().ShowLoading(info); })
        .StaticMethod("CloseLoading", [self] { self().CloseLoading(); })
        .StaticMethod("ShowLoadingPure",
                      [self](Text info, float t1, float t2) { self().ShowLoadingPure(info, t1, t2); })
        .StaticMethod("CloseLoadingPure", [self] { self().CloseLoadingPure(); })
        .StaticMethod("OnSocketError", [self](Text msg) { self().OnSocketError(msg); })
        .StaticMethod("OnPongTime", [self](std::int64_t time) { self().OnPongTime(time); })
        .StaticMethod("SetLogState", [self] { self().SetLogState(); })
        .StaticMethod("ShowLayer",
                      [self](const platform::AssetRef<platform::TemplateAsset>& layer) {
                          return self().ShowLayer(layer);
                      })
        .StaticMethod("GetTopLayer", [self] { return self().GetTopLayer(); });
}

}  // namespace slg

// ------------------------------------------------------------------ script side

namespace slg {

namespace {
// The current Lua state, or none: before the scripts start there is nobody to tell.
std::shared_ptr<platform::LuaState> CurrentState() {
    if (!LuaBehaviour::HasLuaEnv()) return nullptr;
    auto state = LuaBehaviour::luaEnv();
    return state && !state->disposed() ? state : nullptr;
}
}  // namespace

void HUD::CallMethod(const char* method, std::vector<platform::Value> args) {
    // The shared pointer is held until the function returns, so the state object outlives the
    // script call even if the script causes its owner to let go of it.
    const auto state = CurrentState();
    if (!state) return;
    const platform::LuaTable hud = state->Globals().GetTable("g_HUD");
    if (!hud) return;
    const platform::LuaFunction function = hud.GetFunction(method);
    if (!function) return;
    // A method call: the table itself goes first, as g_HUD:method(...) would pass it.
    function.CallWithPusher([&hud, &args](lua_State* L) {
        hud.Push(L);
        for (const auto& arg : args) platform::LuaValues::Push(L, arg);
        return static_cast<int>(args.size()) + 1;
    });
}

// LEnum is called as a plain global function, and its result is passed on unconverted to
// g_HUD:ShowTip. Without LEnum no tip is shown.
void HUD::ShowTip(const std::string& strEnumType, const std::string& strEnumId) {
    const auto state = CurrentState();
    if (!state) return;
    const platform::LuaFunction lookUp = state->GetGlobalFunction("LEnum");
    if (!lookUp) return;
    CallMethod("ShowTip", {lookUp.Call(strEnumType, strEnumId)});
}

void HUD::SDKCall(const std::string& strMsg) {
    const auto state = CurrentState();
    if (!state) return;
    const platform::LuaTable mal = state->Globals().GetTable("mal");
    if (!mal) return;
    const platform::LuaFunction callBack = mal.GetFunction("sdkCallBack");
    // Unlike the g_HUD calls, this one passes the message alone, without the table as first
    // argument.
    if (callBack) callBack.Call(strMsg);
}

void HUD::ShowReconnect(const std::string& strMsg, const std::string& strInfo) {
    // The first argument travels as a number; a text that is not one goes as it is.
    platform::Value code = strMsg;
    // stod accepts a numeric prefix, so the used length must cover the whole text. "1" becomes the
    // integer 1 and "1.5" stays a double; "12ab" uses two of four characters and remains text.
    // "Socket disconnect" and an empty text make stod throw, which also leaves the text as it is.
    try {
        std::size_t used = 0;
        const double number = std::stod(strMsg, &used);
        if (used == strMsg.size())
            code = number == static_cast<double>(static_cast<std::int64_t>(number))
                       ? platform::Value(static_cast<std::int64_t>(number))
                       : platform::Value(number);
    } catch (const std::exception&) {
    }
    CallMethod("ShowReconnect", {code, strInfo});
}

// These values repeat the initialisers in the header and must be changed together with them.
void HUD::ResetForTests() {
    vtid = "0000";
    isFirstLoading = true;
    isMaintainRefresh = false;
    isShowLoading = false;
}

}  // namespace slg
