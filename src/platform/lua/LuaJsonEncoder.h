// LuaJsonEncoder: writes a Lua value as JSON text, the way the "rapidjson" module's encode does.
#pragma once

#include <lua.hpp>

#include <stdexcept>
#include <string>

namespace slg::platform {

struct LuaJsonEncodeOptions {
    bool pretty = false;             // indented output, four spaces per level
    bool sortKeys = false;           // object members in byte order of their keys
    bool emptyTableAsArray = false;  // an unmarked empty table becomes [] instead of {}
    int maxDepth = 128;              // nesting beyond this is an error (it also stops cycles)
};

class LuaJsonEncodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How a Lua table is written: a table marked with a "__jsontype" metafield keeps its mark; an unmarked
// table is an array when all its keys are positive integers and at most half of 1..max are holes
// (written as null), an object otherwise. Empty tables are objects unless asked otherwise.
enum class LuaJsonTableKind { Array, Object };

class LuaJsonEncoder {
  public:
    explicit LuaJsonEncoder(const LuaJsonEncodeOptions& options) : options_(options) {}

    // Encodes the value at `index`. Throws LuaJsonEncodeError for values JSON cannot carry (functions,
    // NaN, nesting too deep). Leaves the Lua stack as it found it.
    std::string Encode(lua_State* L, int index) const;

    static LuaJsonTableKind TableKind(lua_State* L, int index, bool emptyTableAsArray);

  private:
    struct TableLayout {
        LuaJsonTableKind kind;
        lua_Integer length;  // of an array: the number of elements to write
    };
    static TableLayout Layout(lua_State* L, int index, bool emptyTableAsArray);

    template <typename Writer>
    void WriteValue(lua_State* L, int index, Writer& writer, int depth) const;
    template <typename Writer>
    void WriteArray(lua_State* L, int index, lua_Integer length, Writer& writer, int depth) const;
    template <typename Writer>
    void WriteObject(lua_State* L, int index, Writer& writer, int depth) const;
    template <typename Writer>
    void WriteNumber(lua_State* L, int index, Writer& writer) const;
    template <typename Writer>
    std::string Run(lua_State* L, int index) const;

    LuaJsonEncodeOptions options_;
};

}  // namespace slg::platform
