// LuaStateLink: counts of native handles and the deferred release of their registry slots.
#include "platform/lua/LuaStateLink.h"

namespace slg::platform {

namespace {
int NextLinkId() {
    static int next = 0;
    return ++next;
}
}  // namespace

LuaStateLink::LuaStateLink(lua_State* L) : L_(L), id_(NextLinkId()) {}

void LuaStateLink::Retain(LuaRefKind kind) {
    if (kind == LuaRefKind::Function)
        ++functionRefs_;
    else
        ++tableRefs_;
}

void LuaStateLink::Release(LuaRefKind kind, int ref) {
    if (kind == LuaRefKind::Function)
        --functionRefs_;
    else
        --tableRefs_;
    if (L_ && ref != LUA_NOREF && ref != LUA_REFNIL) released_.push_back(ref);
}

int LuaStateLink::FreeReleased() {
    if (!L_) return 0;
    // Swapped out first: unref never runs Lua code, but keep the loop independent of the vector anyway.
    std::vector<int> slots;
    slots.swap(released_);
    for (int ref : slots) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
    return static_cast<int>(slots.size());
}

void LuaStateLink::MarkClosed() {
    L_ = nullptr;
    released_.clear();
}

}  // namespace slg::platform
