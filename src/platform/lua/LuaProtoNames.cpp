// LuaProtoNames: the names of a state's type plans as ready-made Lua strings, shared by both codecs.
#include "platform/lua/LuaProtoNames.h"

#include <string>
#include <vector>

namespace slg::platform {

// The table sits in the registry under the plans object's address, marked at [0] with its serial.
int LuaProtoNames::Push(lua_State* L, const ProtoTypePlans& plans) {
    const auto serial = static_cast<lua_Integer>(plans.Serial());
    bool fresh = lua_rawgetp(L, LUA_REGISTRYINDEX, &plans) != LUA_TTABLE;
    if (!fresh) {
        fresh = lua_rawgeti(L, -1, 0) != LUA_TNUMBER || lua_tointeger(L, -1) != serial;
        lua_pop(L, 1);
    }
    if (fresh) {
        lua_pop(L, 1);
        lua_createtable(L, static_cast<int>(plans.Names().size()), 1);
        lua_pushinteger(L, serial);
        lua_rawseti(L, -2, 0);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &plans);
    }
    const int names = lua_gettop(L);
    const std::vector<std::string>& texts = plans.Names();
    for (size_t slot = lua_rawlen(L, names); slot < texts.size(); ++slot) {
        lua_pushlstring(L, texts[slot].data(), texts[slot].size());
        lua_rawseti(L, names, static_cast<lua_Integer>(slot + 1));
    }
    return names;
}

}  // namespace slg::platform
