// LuaRapidJson: the "rapidjson" Lua module (the common lua-rapidjson API on RapidJSON).
#include "platform/lua/LuaRapidJson.h"

#include "platform/lua/LuaErrorBoundary.h"
#include "platform/lua/LuaJsonDecoder.h"
#include "platform/lua/LuaJsonEncoder.h"
#include "platform/lua/LuaJsonValues.h"

#include <fstream>
#include <iterator>
#include <string>

namespace slg::platform {
namespace {

// Gives scripts JSON encoding and decoding, to and from strings or files, as C functions gathered
// in one table. The encoding and decoding functions check their arguments first, while a Lua error
// can still be raised directly, and then do their C++ work inside RunGuarded. A parse or file
// failure comes back as nil and a message. The other functions mark a table as object or array, or
// ask LuaJsonEncoder which kind it takes a table for.
bool BoolOption(lua_State* L, int options, const char* name, bool fallback) {
    lua_getfield(L, options, name);
    // Lua truth applies: false gives false, the number 0 gives true, and only nil or a missing
    // field keeps the fallback.
    const bool value = lua_isnil(L, -1) ? fallback : lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
}

// Read before any C++ object of the call exists, since a bad option raises a Lua error directly.
LuaJsonEncodeOptions ReadEncodeOptions(lua_State* L, int index) {
    LuaJsonEncodeOptions options;
    if (lua_isnoneornil(L, index)) {
        return options;
    }
    luaL_checktype(L, index, LUA_TTABLE);
    options.pretty = BoolOption(L, index, "pretty", options.pretty);
    options.sortKeys = BoolOption(L, index, "sort_keys", options.sortKeys);
    options.emptyTableAsArray = BoolOption(L, index, "empty_table_as_array", options.emptyTableAsArray);
    lua_getfield(L, index, "max_depth");
    if (!lua_isnil(L, -1)) {
        const lua_Integer depth = luaL_checkinteger(L, -1);
        // Both ends are checked before the narrowing cast: 1 and 100000 pass, 0 and 100001 raise
        // an argument error.
        luaL_argcheck(L, depth > 0 && depth <= 100000, index, "max_depth out of range");
        options.maxDepth = static_cast<int>(depth);
    }
    lua_pop(L, 1);
    return options;
}

// Pushes the decoded value, or nil and the parse error.
int PushDecoded(lua_State* L, std::string_view text) {
    LuaJsonDecoder decoder(L);
    if (decoder.Decode(text)) {
        return 1;
    }
    lua_pushnil(L);
    lua_pushlstring(L, decoder.Error().data(), decoder.Error().size());
    return 2;
}

int Encode(lua_State* L) {
    luaL_checkany(L, 1);
    const LuaJsonEncodeOptions options = ReadEncodeOptions(L, 2);
    return RunGuarded(L, [&] {
        const std::string text = LuaJsonEncoder(options).Encode(L, 1);
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    });
}

int Decode(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // The view borrows Lua's own buffer, which stays valid while the string sits on the stack as
    // argument 1.
    return RunGuarded(L, [&] { return PushDecoded(L, std::string_view(text, length)); });
}

int Load(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    return RunGuarded(L, [&] {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            lua_pushnil(L);
            lua_pushfstring(L, "cannot open %s", path);
            return 2;
        }
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return PushDecoded(L, text);
    });
}

int Dump(lua_State* L) {
    luaL_checkany(L, 1);
    const char* path = luaL_checkstring(L, 2);
    const LuaJsonEncodeOptions options = ReadEncodeOptions(L, 3);
    return RunGuarded(L, [&] {
        // Encoding comes before the file is opened, because opening truncates it: a table that
        // fails to encode leaves the old contents alone.
        const std::string text = LuaJsonEncoder(options).Encode(L, 1);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffered bytes, so the test below also catches a write that fails
        // only at that point.
        file.close();
        if (!file) {
            lua_pushnil(L);
            lua_pushfstring(L, "cannot write %s", path);
            return 2;
        }
        lua_pushboolean(L, 1);
        return 1;
    });
}

// object([t]) / array([t]): marks t (or a new empty table) and returns it.
int MarkTable(lua_State* L, LuaJsonMark mark) {
    if (lua_isnoneornil(L, 1)) {
        // Drops an explicit nil, so the new table lands at index 1, where Mark expects it.
        lua_settop(L, 0);
        lua_createtable(L, 0, 0);
    } else {
        luaL_checktype(L, 1, LUA_TTABLE);
        // Drops extra arguments, leaving the table on top as the single returned value.
        lua_settop(L, 1);
    }
    LuaJsonValues::Mark(L, 1, mark);
    return 1;
}

int Object(lua_State* L) {
    return MarkTable(L, LuaJsonMark::Object);
}

int Array(lua_State* L) {
    return MarkTable(L, LuaJsonMark::Array);
}

// isobject(v) / isarray(v): whether encode (with default options) would write v as that kind.
int IsKind(lua_State* L, LuaJsonTableKind kind) {
    // The type test runs first, so a missing argument or a non-table gives false without reaching
    // TableKind.
    const bool result = lua_type(L, 1) == LUA_TTABLE && LuaJsonEncoder::TableKind(L, 1, false) == kind;
    lua_pushboolean(L, result ? 1 : 0);
    return 1;
}

int IsObject(lua_State* L) {
    return IsKind(L, LuaJsonTableKind::Object);
}

int IsArray(lua_State* L) {
    return IsKind(L, LuaJsonTableKind::Array);
}

const luaL_Reg kFunctions[] = {
    {"encode", Encode}, {"decode", Decode},     {"load", Load},       {"dump", Dump},     {"object", Object},
    {"array", Array},   {"isobject", IsObject}, {"isarray", IsArray}, {nullptr, nullptr},
};

}  // namespace

int luaopen_rapidjson(lua_State* L) {
    LuaJsonValues::RegisterMarkers(L);
    luaL_newlib(L, kFunctions);
    LuaJsonValues::PushNull(L);
    lua_setfield(L, -2, "null");
    lua_pushliteral(L, "rapidjson");
    lua_setfield(L, -2, "_NAME");
    return 1;
}

}  // namespace slg::platform
