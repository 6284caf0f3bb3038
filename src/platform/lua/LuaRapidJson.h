// LuaRapidJson: the "rapidjson" Lua module (the common lua-rapidjson API on RapidJSON).
#pragma once

#include <lua.hpp>

namespace slg::platform {

// Opens the module: returns its table with encode, decode, null, object, array, isobject, isarray,
// load and dump (see docs/lua-modules.md).
int luaopen_rapidjson(lua_State* L);

}  // namespace slg::platform
