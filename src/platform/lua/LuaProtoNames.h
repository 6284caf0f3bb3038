// LuaProtoNames: the names of a state's type plans as ready-made Lua strings, shared by both codecs.
#pragma once

#include "platform/lua/ProtoTypePlans.h"

#include <lua.hpp>

namespace slg::platform {

// Field names and enum value names are made into Lua strings once per state and fetched by their
// slot with lua_rawgeti, so neither the writer nor the reader pushes and hashes a name per value.
class LuaProtoNames {
  public:
    // Pushes the state's table of the plans' names, adding the names planned since the last push,
    // and returns its (absolute) stack index. The caller makes sure three stack slots are free.
    static int Push(lua_State* L, const ProtoTypePlans& plans);
};

}  // namespace slg::platform
