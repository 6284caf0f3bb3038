// LuaJsonValues: the JSON null sentinel and the object/array markers shared by encoder and decoder.
#include "platform/lua/LuaJsonValues.h"

#include <cstring>
#include <initializer_list>

namespace slg::platform {
namespace {

// Its address is the null sentinel; the value itself is never read.
const char kNullSentinel = 0;

constexpr const char* kObjectMetatable = "json.object";
constexpr const char* kArrayMetatable = "json.array";
constexpr const char* kTypeField = "__jsontype";

const char* MetatableName(LuaJsonMark mark) {
    return mark == LuaJsonMark::Array ? kArrayMetatable : kObjectMetatable;
}

const char* MarkText(LuaJsonMark mark) {
    return mark == LuaJsonMark::Array ? "array" : "object";
}

// True when the value on top of the stack is one of the two shared marker metatables.
bool IsSharedMarker(lua_State* L) {
    for (const LuaJsonMark mark : {LuaJsonMark::Object, LuaJsonMark::Array}) {
        luaL_getmetatable(L, MetatableName(mark));
        const bool same = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 1);
        if (same) {
            return true;
        }
    }
    return false;
}

}  // namespace

void LuaJsonValues::PushNull(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kNullSentinel));
}

bool LuaJsonValues::IsNull(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TLIGHTUSERDATA && lua_touserdata(L, index) == &kNullSentinel;
}

void LuaJsonValues::RegisterMarkers(lua_State* L) {
    for (const LuaJsonMark mark : {LuaJsonMark::Object, LuaJsonMark::Array}) {
        if (luaL_newmetatable(L, MetatableName(mark))) {
            lua_pushstring(L, MarkText(mark));
            lua_setfield(L, -2, kTypeField);
        }
        lua_pop(L, 1);
    }
}

void LuaJsonValues::Mark(lua_State* L, int index, LuaJsonMark mark) {
    index = lua_absindex(L, index);
    if (mark == LuaJsonMark::None) {
        return;
    }
    if (lua_getmetatable(L, index)) {
        if (!IsSharedMarker(L)) {
            lua_pushstring(L, MarkText(mark));
            lua_setfield(L, -2, kTypeField);
            lua_pop(L, 1);
            return;
        }
        lua_pop(L, 1);
    }
    // Switching a marked table over must not rewrite the shared metatable every marked table uses.
    luaL_getmetatable(L, MetatableName(mark));
    lua_setmetatable(L, index);
}

LuaJsonMark LuaJsonValues::TableMark(lua_State* L, int index) {
    if (luaL_getmetafield(L, index, kTypeField) == LUA_TNIL) {
        return LuaJsonMark::None;
    }
    LuaJsonMark mark = LuaJsonMark::None;
    if (lua_type(L, -1) == LUA_TSTRING) {
        const char* text = lua_tostring(L, -1);
        if (std::strcmp(text, "array") == 0) {
            mark = LuaJsonMark::Array;
        } else if (std::strcmp(text, "object") == 0) {
            mark = LuaJsonMark::Object;
        }
    }
    lua_pop(L, 1);
    return mark;
}

}  // namespace slg::platform
