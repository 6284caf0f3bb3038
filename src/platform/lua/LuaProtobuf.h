// LuaProtobuf: the "protobuf.c" Lua module, a codec on the runtime's descriptor pool and dynamic messages.
#pragma once

#include "platform/lua/ProtoSchemaPool.h"

#include <lua.hpp>

namespace slg::platform {

// Opens the module: returns its table with register, encode, decode, tojson and fromjson
// (see docs/lua-modules.md). Every opening in one state shares the state's schema pool.
int luaopen_protobuf_c(lua_State* L);

class LuaProtobuf {
  public:
    // The state's schema pool, made on first use and released with the state.
    static ProtoSchemaPool& PoolOf(lua_State* L);
};

}  // namespace slg::platform
