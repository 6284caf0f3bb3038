// LuaModules: puts the native modules "lpeg", "rapidjson" and "protobuf.c" within reach of `require`.
#include "platform/lua/LuaModules.h"

#include "platform/lua/LuaProtobuf.h"
#include "platform/lua/LuaRapidJson.h"

// Debian's header declares the opener without C linkage and without including lua.h.
extern "C" {
#include <lua-lpeg.h>
}

namespace slg::platform {

void PreloadLuaModules(lua_State* L) {
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, luaopen_lpeg);
    lua_setfield(L, -2, "lpeg");
    lua_pushcfunction(L, luaopen_rapidjson);
    lua_setfield(L, -2, "rapidjson");
    lua_pushcfunction(L, luaopen_protobuf_c);
    lua_setfield(L, -2, "protobuf.c");
    lua_pop(L, 1);
}

void RegisterProtoDescriptorSet(lua_State* L, std::string_view descriptorSetBytes) {
    LuaProtobuf::PoolOf(L).Register(descriptorSetBytes);
}

}  // namespace slg::platform
