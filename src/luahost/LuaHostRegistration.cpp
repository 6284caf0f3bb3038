// LuaHostRegistration: the registration list of this component, in dependency order.
#include "luahost/LuaHostRegistration.h"

#include "assets/AssetFacadeRegistration.h"
#include "luahost/LuaInitGlobal.h"
#include "startup/StartupServicesRegistration.h"

namespace slg {

// Runs the start-up registrations of the Lua host, once per process, through free functions
// declared here. The asset facade and the start-up services go first, then LuaInitGlobal lists its
// own globals, then the classes register. LuaBehaviour comes before LuaUpdateBehaviour, which
// names it as its base.
void RegisterFrameRateCounter();
void RegisterGlobalClass();
void RegisterInjection();
void RegisterInvokeTag();
void RegisterLuaBehaviour();
void RegisterLuaDragBehaviour();
void RegisterLuaHelpSdk();
void RegisterLuaHelpPointer();
void RegisterLuaHelpRays();
void RegisterLuaHelpPlacement();
void RegisterLuaHelpVisuals();
void RegisterLuaHelpSkeleton();
void RegisterLuaHelpText();
void RegisterLuaHelpObjects();
void RegisterLuaInitGlobal();
void RegisterLuaUpdateBehaviour();
void RegisterNoticeMsg();
void RegisterRedPointCtrl();
void RegisterRedPointMgr();
void RegisterRedPoint();
void RegisterAssetScriptBindings();

void RegisterLuaHost() {
    static bool registered = false;
    if (registered) return;
    // Set before the calls below, so a nested call made by one of them returns at once.
    registered = true;
    RegisterAssetFacade();
    RegisterStartupServices();
    // BindGlobal appends without looking for duplicates; the guard above keeps these bindings from
    // being listed twice.
    LuaInitGlobal::BindOwnGlobals();
    RegisterFrameRateCounter();
    RegisterGlobalClass();
    RegisterInjection();
    RegisterInvokeTag();
    RegisterLuaBehaviour();
    RegisterLuaDragBehaviour();
    RegisterLuaHelpSdk();
    RegisterLuaHelpPointer();
    RegisterLuaHelpRays();
    RegisterLuaHelpPlacement();
    RegisterLuaHelpVisuals();
    RegisterLuaHelpSkeleton();
    RegisterLuaHelpText();
    RegisterLuaHelpObjects();
    RegisterLuaInitGlobal();
    RegisterLuaUpdateBehaviour();
    RegisterNoticeMsg();
    RegisterRedPointCtrl();
    RegisterRedPointMgr();
    RegisterRedPoint();
    RegisterAssetScriptBindings();
}

}  // namespace slg
