// WorldInit: the Lua start of its scene.
#include "startup/WorldInit.h"

#include "luahost/LuaInitGlobal.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

void WorldInit::Awake() {
    LuaInitGlobal::InitLua(true);
}

void RegisterWorldInit() {
    platform::Reflect::Class<WorldInit>("WorldInit").Base<platform::MonoBehaviour>();
}

}  // namespace slg
