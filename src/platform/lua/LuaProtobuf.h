// LuaProtobuf: the "protobuf.c" Lua module, a codec on the runtime's descriptor pool and dynamic messages.
#pragma once

#include "platform/lua/ProtoSchemaPool.h"

#include <lua.hpp>

#include <string>
#include <string_view>

namespace slg::platform {

// Opens the module: returns its table with register, encode, decode, tojson and fromjson
// (see docs/lua-modules.md). Every opening in one state shares the state's schema pool.
int luaopen_protobuf_c(lua_State* L);

class LuaProtobuf {
  public:
    // The state's schema pool, made on first use and released with the state.
    static ProtoSchemaPool& PoolOf(lua_State* L);

    // The bytes "encode" gives for the table at tableIndex: written straight from the table, handing
    // over to EncodeByReflection for what the direct writer leaves to it (and for the error text of
    // a refused table). Throws LuaMessageEncodeError.
    static std::string Encode(lua_State* L, const google::protobuf::Descriptor& type, int tableIndex);

    // The reference path: fills a dynamic message and serializes it.
    static std::string EncodeByReflection(lua_State* L, const google::protobuf::Descriptor& type,
                                          int tableIndex);

    // What "decode" gives for the bytes: pushes a new table (or, with intoIndex not 0, the table there
    // filled from them) and returns 1, or pushes nil and the reason and returns 2. Read straight from
    // the wire, handing over to DecodeByReflection for types the direct reader leaves to it.
    static int Decode(lua_State* L, const google::protobuf::Descriptor& type, std::string_view bytes,
                      int intoIndex);

    // The reference path: parses into a dynamic message and builds the tables from it.
    static int DecodeByReflection(lua_State* L, const google::protobuf::Descriptor& type,
                                  std::string_view bytes, int intoIndex);
};

}  // namespace slg::platform
