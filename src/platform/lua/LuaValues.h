// LuaValues: converts between Lua values and the registry's Values.
//   nil, booleans, texts (bytes, any content), integers (64-bit exact) and floats map one to one;
//   lists become sequences 1..n and string-keyed maps become tables, and back (an empty table reads
//   as an empty list, which map parameters also accept);
//   engine objects travel as weak userdata (a destroyed one reads back as none), plain class
//   instances as shared userdata, math types as userdata holding a copy;
//   a script function becomes a native callable that knows its state, and a native callable becomes
//   a Lua function. Where a parameter or field is declared LuaFunction or LuaTable the script value
//   itself is handed over instead (reading hints).
#pragma once

#include <lua.hpp>

#include <typeindex>

#include "platform/reflect/Value.h"

namespace slg::platform {

enum class LuaReadHint : unsigned char { Data, Function, Table };

class LuaValues {
  public:
    // Nesting deeper than this (or a table that contains itself) is refused when reading.
    static constexpr int kMaxDepth = 64;

    // Pushes one value onto L (a state made by LuaState).
    static void Push(lua_State* L, const Value& value);
    // Reads the value at `index`. Throws std::invalid_argument for values native code cannot take
    // (threads, light userdata, foreign userdata, tables nested too deep, keys that are neither
    // texts nor numbers).
    static Value Read(lua_State* L, int index, LuaReadHint hint = LuaReadHint::Data);
    // The hint for a declared C++ type.
    static LuaReadHint HintFor(std::type_index type);

  private:
    static Value ReadTable(lua_State* L, int index, int depth);
    static Value ReadAt(lua_State* L, int index, LuaReadHint hint, int depth);
    static void PushFunction(lua_State* L, const Value& value);
};

}  // namespace slg::platform
