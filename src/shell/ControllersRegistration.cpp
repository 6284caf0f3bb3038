// ControllersRegistration: the registration list of this component, in dependency order.
#include "shell/ControllersRegistration.h"

#include "assets/AssetBundleHelper.h"
#include "hotupdate/ABUpdaterBase.h"
#include "hotupdate/dialogs/TipUpdate.h"
#include "luahost/LuaHostRegistration.h"
#include "luahost/LuaInitGlobal.h"
#include "net/ConnectionRegistration.h"
#include "net/DC.h"
#include "platform/core/Singleton.h"
#include "shell/AudioPoolManager.h"
#include "shell/AudioPoolRegistration.h"
#include "shell/HUD.h"
#include "shell/PersistentLayer.h"
#include "shell/layers/CanvasLayersRegistration.h"
#include "startup/IosHelper.h"
#include "startup/SDKInterface.h"
#include "ui/WidgetSound.h"
#include "worldmap/WorldmapRegistration.h"

namespace slg {

// Registers the component's classes for reflection and joins the lower tiers to the screens.
// RegisterControllers first runs the registrations of the components it builds on, then installs
// the hooks, then registers its own classes. The hooks are static callbacks owned by the SDK, Lua,
// connection, updater and widget code; each looks up its target when it fires, so installing them
// creates no HUD, layer or audio pool.
void RegisterABUpdater();
void RegisterPreABUpdater();
void RegisterHotUpdateRetry();
void RegisterTipChkFail();
void RegisterTipLayer();
void RegisterTipLayer2();
void RegisterTipMaintain();
void RegisterTipMessage();
void RegisterTipUpdate();
void RegisterTipUpdateFailled();
void RegisterTipUpdateProgress();
void RegisterTipWholeUpdate();
void RegisterUpdateDialogBase();
void RegisterDontDestroy();
void RegisterHUD();
void RegisterPersistentLayer();
void RegisterCleanScene();
void RegisterSDKHelp();
void RegisterIosHelper();
void RegisterResCheck();
void RegisterWorldInit();
void RegisterIntroduce();
void RegisterStartScene();
void RegisterOutLog();

namespace {

// iOS tracking points leave through the iOS bridge's own uploads.
void InstallIosBridgeHooks() {
    // The lambda captures nothing and only forwards the point, so it stays valid for the whole
    // process.
    SDKInterface::iosUpload = [](const std::string& point) { IosHelper::Upload(point); };
}

// The calls the tiers below make upward: the SDK's messages, the Lua environment's milestones, the game
// connection's events and the updater's packaged-resources check reach the screens through these.
void InstallHooks() {
    // HUD drops the message when no Lua state or no script handler exists, so this hook may fire
    // before the scripts start.
    SDKInterface::deliverMessage = [](const std::string& message) { HUD::Instance().SDKCall(message); };
    // PersistentLayer::Instance creates the layer when none is alive, so this milestone can itself
    // bring the layer into being.
    LuaInitGlobal::onScriptsStarted = [] {
        if (PersistentLayer* layer = PersistentLayer::Instance()) layer->StartInitLua();
    };
    LuaInitGlobal::showDisposeFailure = &TipUpdate::ShowBlockingNotice;
    DC::events.showReconnect = [](const std::string& code, const std::string& reason) {
        HUD::Instance().ShowReconnect(code, reason);
    };
    DC::events.connectOpened = [](std::int32_t count) { HUD::Instance().OnConnectOpen(count); };
    DC::events.socketError = [](const std::string& notice) { HUD::Instance().OnSocketError(notice); };
    DC::events.reconnectFailed = [] { HUD::Instance().ReconnectFailed(); };
    DC::events.resetPing = [] {
        if (PersistentLayer* layer = PersistentLayer::Instance()) layer->ResetPing();
    };
    DC::events.pong = [] {
        if (PersistentLayer* layer = PersistentLayer::Instance()) layer->Pong();
    };
    ABUpdaterBase::localResCheck = [] {
        return platform::Singleton<AssetBundleHelper>::Instance().CheckLocalRes();
    };
    // The result tells the caller whether a pool was there to take the sound, not whether the
    // sound played; without a pool the name is dropped here and false goes back.
    WidgetSound::SetPlayer([](const std::string& name, bool loop) {
        AudioPoolManager* pool = AudioPoolManager::Instance();
        if (pool) pool->PlayEffect(name, loop);
        return pool != nullptr;
    });
    InstallIosBridgeHooks();
}

}  // namespace

// The flag is set before the work, so a nested call returns at once instead of recursing. The flag
// is not cleared if a step throws, and a later call would then skip the remaining steps.
void RegisterControllers() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterLuaHost();
    RegisterConnection();
    RegisterWorldmap();
    RegisterCanvasLayers();
    // This calls RegisterLuaHost again on its first run, so that function has to tolerate a second
    // call.
    RegisterAudioPool();
    InstallHooks();
    RegisterABUpdater();
    RegisterPreABUpdater();
    RegisterHotUpdateRetry();
    RegisterTipChkFail();
    RegisterTipLayer();
    RegisterTipLayer2();
    RegisterTipMaintain();
    RegisterTipMessage();
    RegisterTipUpdate();
    RegisterTipUpdateFailled();
    RegisterTipUpdateProgress();
    RegisterTipWholeUpdate();
    RegisterUpdateDialogBase();
    RegisterDontDestroy();
    RegisterHUD();
    RegisterPersistentLayer();
    RegisterCleanScene();
    RegisterSDKHelp();
    RegisterIosHelper();
    RegisterResCheck();
    RegisterWorldInit();
    RegisterIntroduce();
    RegisterStartScene();
    RegisterOutLog();
}

}  // namespace slg
