// LuaErrorBoundary: runs the C++ body of a lua_CFunction and turns a thrown exception into a Lua error.
#pragma once

#include <lua.hpp>

#include <exception>

namespace slg::platform {

// Lua raises errors with longjmp, which would skip the destructors of C++ objects on the way. The
// module code therefore reports its own failures as exceptions; this boundary catches them once every
// C++ object of the call is gone and only then raises the Lua error (with the caller's position, as
// luaL_error would give it).
template <typename Body>
int RunGuarded(lua_State* L, Body&& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        lua_pushstring(L, error.what());
    }
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

}  // namespace slg::platform
