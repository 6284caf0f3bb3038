// LuaDragBehaviour: binding of the drag functions and the value-change call.
#include "luahost/LuaDragBehaviour.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void LuaDragBehaviour::WakeUp() {
    LuaBehaviour::WakeUp();
    luaOnBeginDrag = scriptEnv.GetFunction("OnBeginDrag");
    luaOnDrag = scriptEnv.GetFunction("OnDrag");
    luaOnEndDrag = scriptEnv.GetFunction("OnEndDrag");
    luaOnValueChange = scriptEnv.GetFunction("OnValueChange");
}

void LuaDragBehaviour::OnValueChange(const platform::Vector2& vector) {
    if (luaOnValueChange) luaOnValueChange.Call(vector.x, vector.y);
}

void LuaDragBehaviour::OnDestroy() {
    LuaBehaviour::OnDestroy();
    luaOnBeginDrag.reset();
    luaOnDrag.reset();
    luaOnEndDrag.reset();
    luaOnValueChange.reset();
}

namespace {
const platform::Reflect::Registrar registerLuaDragBehaviour([] {
    platform::Reflect::Class<LuaDragBehaviour>("LuaDragBehaviour")
        .Base<LuaBehaviour>()
        .Field("luaOnBeginDrag", &LuaDragBehaviour::luaOnBeginDrag, false)
        .Field("luaOnDrag", &LuaDragBehaviour::luaOnDrag, false)
        .Field("luaOnEndDrag", &LuaDragBehaviour::luaOnEndDrag, false)
        .Field("luaOnValueChange", &LuaDragBehaviour::luaOnValueChange, false)
        .Method("OnValueChange", &LuaDragBehaviour::OnValueChange);
});
}  // namespace

}  // namespace slg
