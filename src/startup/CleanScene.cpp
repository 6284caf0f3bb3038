// CleanScene: wait, dispose the Lua environment over frames, then load the next scene.
#include "startup/CleanScene.h"

#include "assets/AB.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "shell/AudioPoolManager.h"

namespace slg {

// Runs the scene hand-over as one coroutine: a pause, the Lua disposal, then the load of the next
// scene.
void CleanScene::Start() {
    StartCoroutine("CleanAndContinue", CleanAndContinue());
}

platform::Coroutine CleanScene::CleanAndContinue() {
    co_await platform::WaitForSeconds{kSettleSeconds};
    // Awaiting the nested coroutine holds LoadScript back until disposal has ended, so InitLua
    // never starts in the middle of it.
    co_await StartCoroutine(LuaInitGlobal::DisposeLua());
    LoadScript();
}

void CleanScene::LoadScript() {
    AudioPoolManager::ReloadWhenExists();
    // The scripts must be started before the login scene loads; any other target skips this.
    if (LuaHelp::sChangeScene == "LoginScene") LuaInitGlobal::InitLua(true);
    platform::Log::Info("跳转场景到 => " + LuaHelp::sChangeScene);
    AB::LoadScene(LuaHelp::sChangeScene);
}

void RegisterCleanScene() {
    platform::Reflect::Class<CleanScene>("CleanScene")
        .Base<platform::MonoBehaviour>()
        .Method("LoadScript", &CleanScene::LoadScript);
}

}  // namespace slg
