// LuaRef: registry slots shared by native handles.
#include "platform/lua/LuaRef.h"

#include <stdexcept>

#include "platform/lua/LuaState.h"

namespace slg::platform {

// Ties a registry slot's lifetime to shared ownership: building a Slot counts it in the state's
// link, and destroying the last share hands the number back there.
LuaRef::Slot::Slot(std::shared_ptr<LuaStateLink> l, int r, LuaRefKind k, const void* id)
    : link(std::move(l)), ref(r), kind(k), identity(id) {
    link->Retain(kind);
}

LuaRef::Slot::~Slot() {
    link->Release(kind, ref);
}

LuaRef::LuaRef(lua_State* L, int index, LuaRefKind kind) {
    LuaState* owner = LuaState::Of(L);
    if (!owner) throw std::logic_error("LuaRef: the Lua state was not made by LuaState");
    index = lua_absindex(L, index);
    const void* identity = lua_topointer(L, index);
    // luaL_ref pops what it stores, so it gets a copy and the caller's stack stays as it was.
    lua_pushvalue(L, index);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    slot_ = std::make_shared<Slot>(owner->link(), ref, kind, identity);
}

bool LuaRef::Push(lua_State* L) const {
    if (!alive()) return false;
    LuaState* owner = LuaState::Of(L);
    // A slot number means something only in its own registry, hence the link comparison.
    if (!owner || owner->link().get() != slot_->link.get()) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    return true;
}

}  // namespace slg::platform
