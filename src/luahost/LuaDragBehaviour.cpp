// LuaDragBehaviour: binding of the drag functions and the value-change call.
#include "luahost/LuaDragBehaviour.h"

#include <memory>

#include "platform/reflect/Reflect.h"
#include "platform/ui/events/PointerEventData.h"

namespace slg {

void LuaDragBehaviour::WakeUp() {
    // The base call must come first, as it creates scriptEnv and runs the script. It also calls
    // awake, so drag functions defined there are still found below.
    LuaBehaviour::WakeUp();
    luaOnBeginDrag = scriptEnv.GetFunction("OnBeginDrag");
    luaOnDrag = scriptEnv.GetFunction("OnDrag");
    luaOnEndDrag = scriptEnv.GetFunction("OnEndDrag");
    luaOnValueChange = scriptEnv.GetFunction("OnValueChange");
}

void LuaDragBehaviour::Deliver(const platform::LuaFunction& function, platform::PointerEventData& eventData) {
    if (!function) return;
    auto copy = std::make_shared<platform::PointerEventData>(eventData);
    // The boxed value shares ownership of the copy, so it stays valid for as long as the script or
    // this call holds it.
    function.Call(platform::Value(platform::BoxedValue{copy, typeid(platform::PointerEventData)}));
    // Only the used mark travels back; other changes the script makes stay in its copy.
    if (copy->used()) eventData.Use();
}

void LuaDragBehaviour::OnBeginDrag(platform::PointerEventData& eventData) {
    Deliver(luaOnBeginDrag, eventData);
}

void LuaDragBehaviour::OnDrag(platform::PointerEventData& eventData) {
    Deliver(luaOnDrag, eventData);
}

void LuaDragBehaviour::OnEndDrag(platform::PointerEventData& eventData) {
    Deliver(luaOnEndDrag, eventData);
}

void LuaDragBehaviour::OnValueChange(const platform::Vector2& vector) {
    // The script receives two plain numbers, so nothing it does with them reaches the caller's
    // vector.
    if (luaOnValueChange) luaOnValueChange.Call(vector.x, vector.y);
}

void LuaDragBehaviour::OnDestroy() {
    // The script's ondestroy runs in here while the drag handles are still bound. The base hands
    // its share of the state to the next frame start, so the state is still open when the handles
    // are released below.
    LuaBehaviour::OnDestroy();
    luaOnBeginDrag.reset();
    luaOnDrag.reset();
    luaOnEndDrag.reset();
    luaOnValueChange.reset();
}

void RegisterLuaDragBehaviour() {
    platform::Reflect::Class<LuaDragBehaviour>("LuaDragBehaviour")
        .Base<LuaBehaviour>()
        .Field("luaOnBeginDrag", &LuaDragBehaviour::luaOnBeginDrag, false)
        .Field("luaOnDrag", &LuaDragBehaviour::luaOnDrag, false)
        .Field("luaOnEndDrag", &LuaDragBehaviour::luaOnEndDrag, false)
        .Field("luaOnValueChange", &LuaDragBehaviour::luaOnValueChange, false)
        .Method("OnValueChange", &LuaDragBehaviour::OnValueChange);
}

}  // namespace slg
