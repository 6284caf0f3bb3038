// LuaUpdateBehaviour: the per-frame call, the reload of a script without "update", the shared GC step.
#include "luahost/LuaUpdateBehaviour.h"

#include "platform/reflect/Reflect.h"
#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/scene/SceneObject.h"

namespace slg {

void LuaUpdateBehaviour::WakeUp() {
    LuaBehaviour::WakeUp();
    luaUpdate = scriptEnv.GetFunction("update");
}

void LuaUpdateBehaviour::Update() {
    if (!luaUpdate) {
        // A script without "update" is run again every frame; a script that defines it late (a global
        // made by another script, say) is then picked up.
        WakeUp();
        platform::Log::Error("Lua Update without update func roload ==>" + gameObject()->name());
        if (!luaUpdate) return;
    }
    luaUpdate.Call();
    const float now = platform::Time::time();
    if (now - lastGCTime > GCInterval) {
        if (HasLuaEnv()) luaEnv()->Tick();
        lastGCTime = now;
    }
}

void LuaUpdateBehaviour::OnDestroy() {
    luaUpdate.reset();
    LuaBehaviour::OnDestroy();
}

void RegisterLuaUpdateBehaviour() {
    platform::Reflect::Class<LuaUpdateBehaviour>("LuaUpdateBehaviour")
        .Base<LuaBehaviour>()
        .Field("luaUpdate", &LuaUpdateBehaviour::luaUpdate, false);
}

}  // namespace slg
