// LuaProtoUnknownFields: where a decoded message table keeps the fields its schema does not know.
#pragma once

#include <lua.hpp>

namespace slg::platform {

// The bytes of the unknown fields sit in the table under a light-userdata key: no field name can
// collide with it, `t.anything` never reaches it, and the JSON encoder skips it (only string keys
// become members). Encoding the table writes the bytes back after the known fields.
class LuaProtoUnknownFields {
  public:
    static void PushKey(lua_State* L);
    // The key's address, for lua_rawgetp / lua_rawsetp (one call instead of push and look-up).
    static const void* Key();
};

}  // namespace slg::platform
