// LuaTable: protected member access on tables held by native code.
#include "platform/lua/LuaTable.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/lua/LuaCall.h"
#include "platform/lua/LuaValues.h"
#include "platform/base/Log.h"

namespace slg::platform {

namespace {
// Run under LuaCall::Protected so an "__index" or "__newindex" that raises cannot unwind native frames.
int GetMember(lua_State* L) {
    // Reads and writes fields of a script table from native code. An accessor first asks
    // StateForUse for the table's state and gives an empty result or does nothing when there is
    // none. Field access then pushes GetMember or SetMember, the table and the key, and runs them
    // through LuaCall::Protected. The readers put the stack back to its starting height before
    // returning.
    lua_gettable(L, 1);
    return 1;
}
int SetMember(lua_State* L) {
    // Index 1 is the table; the key and value above it are popped by the assignment.
    lua_settable(L, 1);
    return 0;
}
}  // namespace

LuaTable LuaTable::FromStack(lua_State* L, int index) {
    // Nil or a missing value becomes an empty handle, while any other non-table throws.
    if (lua_isnoneornil(L, index)) return {};
    if (!lua_istable(L, index))
        throw std::invalid_argument(std::string("expected a table but the value is a ") +
                                    luaL_typename(L, index));
    return LuaTable(LuaRef(L, index, LuaRefKind::Table));
}

lua_State* LuaTable::StateForUse(const char* what) const {
    // An empty handle is skipped silently; only one whose state has closed is logged.
    if (ref_.empty()) return nullptr;
    lua_State* L = ref_.state();
    if (!L)
        Log::Warning(fmt::format("A script table was {} after its Lua state was disposed; skipped", what));
    return L;
}

Value LuaTable::Get(std::string_view key) const {
    lua_State* L = StateForUse("read");
    if (!L) return {};
    const int base = lua_gettop(L);
    luaL_checkstack(L, 4, "LuaTable");
    lua_pushcfunction(L, GetMember);
    // The result needs no check: L came from this same handle, so it is alive and the state
    // matches.
    ref_.Push(L);
    lua_pushlstring(L, key.data(), key.size());
    LuaCall::Protected(L, 2, 1);
    try {
        Value value = LuaValues::Read(L, -1);
        lua_settop(L, base);
        return value;
    } catch (...) {
        // Reading can throw, and the fetched value must not stay behind on the stack.
        lua_settop(L, base);
        throw;
    }
}

LuaFunction LuaTable::GetFunction(std::string_view key) const {
    lua_State* L = StateForUse("read");
    if (!L) return {};
    const int base = lua_gettop(L);
    luaL_checkstack(L, 4, "LuaTable");
    lua_pushcfunction(L, GetMember);
    ref_.Push(L);
    lua_pushlstring(L, key.data(), key.size());
    LuaCall::Protected(L, 2, 1);
    LuaFunction function;
    // Anything but a function gives an empty handle, not an error.
    if (lua_isfunction(L, -1)) function = LuaFunction::FromStack(L, -1);
    lua_settop(L, base);
    return function;
}

LuaTable LuaTable::GetTable(std::string_view key) const {
    lua_State* L = StateForUse("read");
    if (!L) return {};
    const int base = lua_gettop(L);
    luaL_checkstack(L, 4, "LuaTable");
    lua_pushcfunction(L, GetMember);
    ref_.Push(L);
    lua_pushlstring(L, key.data(), key.size());
    LuaCall::Protected(L, 2, 1);
    LuaTable table;
    // Testing here keeps FromStack from throwing on a field of another type.
    if (lua_istable(L, -1)) table = LuaTable::FromStack(L, -1);
    lua_settop(L, base);
    return table;
}

void LuaTable::Set(std::string_view key, const Value& value) const {
    lua_State* L = StateForUse("written");
    if (!L) return;
    const int base = lua_gettop(L);
    luaL_checkstack(L, 5, "LuaTable");
    lua_pushcfunction(L, SetMember);
    ref_.Push(L);
    lua_pushlstring(L, key.data(), key.size());
    try {
        LuaValues::Push(L, value);
    } catch (...) {
        // Removes the function, table and key already pushed when the value cannot be converted.
        lua_settop(L, base);
        throw;
    }
    LuaCall::Protected(L, 3, 0);
}

void LuaTable::SetTable(std::string_view key, const LuaTable& table) const {
    lua_State* L = StateForUse("written");
    if (!L) return;
    luaL_checkstack(L, 5, "LuaTable");
    lua_pushcfunction(L, SetMember);
    ref_.Push(L);
    lua_pushlstring(L, key.data(), key.size());
    // An empty or closed handle is written as nil, which clears the field in a plain table. The
    // push keeps the argument count at three.
    if (!table.Push(L)) lua_pushnil(L);
    LuaCall::Protected(L, 3, 0);
}

void LuaTable::SetMetatable(const LuaTable& metatable) const {
    lua_State* L = StateForUse("written");
    if (!L) return;
    luaL_checkstack(L, 3, "LuaTable");
    ref_.Push(L);
    if (!metatable.Push(L)) lua_pushnil(L);
    // Pops the metatable, or the nil that removes the current one, so one pop is left for the
    // table. It runs no metamethod, so no protected call is needed.
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

}  // namespace slg::platform

#include "platform/reflect/Reflect.h"

namespace slg::platform {

void RegisterLuaTable() {
    Reflect::Class<LuaTable>("LuaTable");
}

}  // namespace slg::platform
