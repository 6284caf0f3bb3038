// LuaModules: puts the native modules "lpeg", "rapidjson" and "protobuf.c" within reach of `require`.
#pragma once

#include <lua.hpp>

#include <string_view>

namespace slg::platform {

// Registers the three openers in package.preload, so `require "lpeg"`, `require "rapidjson"` and
// `require "protobuf.c"` load them on first use. Works before or after luaL_openlibs.
void PreloadLuaModules(lua_State* L);

// Registers a serialized FileDescriptorSet with the state's "protobuf.c" schema pool (whether or not a
// script has required the module yet). Throws ProtoSchemaError when the set cannot be registered.
void RegisterProtoDescriptorSet(lua_State* L, std::string_view descriptorSetBytes);

}  // namespace slg::platform
