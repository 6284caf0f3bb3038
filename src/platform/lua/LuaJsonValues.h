// LuaJsonValues: the JSON null sentinel and the object/array markers shared by encoder and decoder.
#pragma once

#include <lua.hpp>

namespace slg::platform {

enum class LuaJsonMark { None, Object, Array };

class LuaJsonValues {
  public:
    // The sentinel for JSON null: one light userdata, the same in every state.
    static void PushNull(lua_State* L);
    static bool IsNull(lua_State* L, int index);

    // Registers the two marker metatables ("json.object", "json.array", each with a "__jsontype"
    // field) in the state's registry; safe to call again.
    static void RegisterMarkers(lua_State* L);

    // Gives the table at `index` the mark, as lua-rapidjson's object()/array() do: a table with a
    // metatable of its own gets the "__jsontype" field set there; a plain or already marked table gets
    // the shared marker metatable.
    static void Mark(lua_State* L, int index, LuaJsonMark mark);

    // The mark read from the table's "__jsontype" metafield ("object" or "array"; anything else or no
    // metatable is None).
    static LuaJsonMark TableMark(lua_State* L, int index);
};

}  // namespace slg::platform
