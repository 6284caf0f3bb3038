// LuaValues: Value <-> Lua conversions.
#include "platform/lua/LuaValues.h"

#include <fmt/format.h>

#include <memory>
#include <new>
#include <stdexcept>

#include "platform/lua/LuaClassBinder.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaMetamethods.h"
#include "platform/lua/LuaTable.h"

namespace slg::platform {

namespace {
// Carries values across the boundary between C++ and Lua in both directions. Push walks a Value by
// its type, recursing into lists and maps and handing functions to PushFunction. Read fixes the
// index and goes through ReadAt, which passes plain tables to ReadTable, which in turn calls
// ReadAt for their members. The class holds no data: everything travels over the Lua stack, so an
// index that must survive further pushes has to be absolute. Reading refuses what it cannot
// convert with std::invalid_argument.
const char* const kNativeFunctionMeta = "slg.NativeFunction";

bool IsCallable(lua_State* L, int index) {
    if (lua_isfunction(L, index)) return true;
    // luaL_getmetafield pushes nothing when the field is missing, so just the found case has a
    // value to pop.
    if (luaL_getmetafield(L, index, "__call") == LUA_TNIL) return false;
    lua_pop(L, 1);
    return true;
}

template <typename T>
Value BoxedScriptValue(T handle) {
    // Push compares the typeid recorded here before it casts the pointer back, so the two have to
    // stay in step.
    return Value(BoxedValue{std::make_shared<T>(std::move(handle)), typeid(T)});
}
}  // namespace

LuaReadHint LuaValues::HintFor(std::type_index type) {
    // The match is on the exact type; a type that merely wraps one of these two reads as data.
    if (type == typeid(LuaFunction)) return LuaReadHint::Function;
    if (type == typeid(LuaTable)) return LuaReadHint::Table;
    return LuaReadHint::Data;
}

void LuaValues::Push(lua_State* L, const Value& value) {
    switch (value.type()) {
        case ValueType::Nil:
            lua_pushnil(L);
            return;
        case ValueType::Bool:
            lua_pushboolean(L, value.AsBool());
            return;
        case ValueType::Int:
            lua_pushinteger(L, static_cast<lua_Integer>(value.AsInt()));
            return;
        case ValueType::Double:
            lua_pushnumber(L, static_cast<lua_Number>(value.AsDouble()));
            return;
        case ValueType::String: {
            const std::string& text = value.AsString();
            // Pushed with its length, so a text with zero bytes inside arrives whole.
            lua_pushlstring(L, text.data(), text.size());
            return;
        }
        case ValueType::Vector2:
        case ValueType::Vector3:
        case ValueType::Vector4:
        case ValueType::Quaternion:
        case ValueType::Color:
        case ValueType::Color32:
        case ValueType::Rect:
        case ValueType::Bounds:
            LuaClassBinder::Of(L).PushValueType(L, value);
            return;
        case ValueType::Object:
            LuaClassBinder::Of(L).PushObject(L, value.AsObject());
            return;
        case ValueType::Boxed: {
            const BoxedValue& boxed = value.AsBoxed();
            if (boxed.type == typeid(LuaFunction)) {
                // A failed push is replaced by nil, because the list and map branches below expect
                // one new value on top after Push.
                if (!static_cast<const LuaFunction*>(boxed.pointer.get())->Push(L)) lua_pushnil(L);
                return;
            }
            if (boxed.type == typeid(LuaTable)) {
                if (!static_cast<const LuaTable*>(boxed.pointer.get())->Push(L)) lua_pushnil(L);
                return;
            }
            LuaClassBinder::Of(L).PushBoxed(L, boxed);
            return;
        }
        case ValueType::List: {
            const auto& list = value.AsList();
            luaL_checkstack(L, 3, "LuaValues");
            lua_createtable(L, static_cast<int>(list.size()), 0);
            lua_Integer i = 0;
            for (const Value& item : list) {
                Push(L, item);
                // The increment comes first, so items start at index 1. A nil item leaves a hole:
                // [1, nil, 3] becomes a table with keys 1 and 3, which ReadTable gives back as a
                // map.
                lua_rawseti(L, -2, ++i);
            }
            return;
        }
        case ValueType::Map: {
            const auto& map = value.AsMap();
            luaL_checkstack(L, 3, "LuaValues");
            lua_createtable(L, 0, static_cast<int>(map.size()));
            for (const auto& [key, item] : map) {
                lua_pushlstring(L, key.data(), key.size());
                Push(L, item);
                lua_rawset(L, -3);
            }
            return;
        }
        case ValueType::Function:
            PushFunction(L, value);
            return;
    }
    lua_pushnil(L);
}

void LuaValues::PushFunction(lua_State* L, const Value& value) {
    const Value::Function& function = value.AsFunction();
    // A script function that went through native code comes back as itself.
    if (const auto* caller = function.target<LuaFunctionCaller>(); caller && caller->function.Push(L)) return;
    luaL_checkstack(L, 3, "LuaValues");
    // The closure's upvalue is a userdata holding its own copy of the std::function, built in
    // place, so the copy lives as long as Lua can reach the closure. The metatable is shared by
    // these userdata and filled when luaL_newmetatable first creates it.
    void* memory = lua_newuserdatauv(L, sizeof(Value::Function), 0);
    new (memory) Value::Function(function);
    if (luaL_newmetatable(L, kNativeFunctionMeta)) {
        lua_pushcfunction(L, LuaMetamethods::NativeFunctionGc);
        lua_setfield(L, -2, "__gc");
        // With __metatable set, getmetatable in a script gives this text instead of the table that
        // holds __gc.
        lua_pushliteral(L, "native function");
        lua_setfield(L, -2, "__metatable");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, LuaMetamethods::CallNativeFunction, 1);
}

Value LuaValues::Read(lua_State* L, int index, LuaReadHint hint) {
    // ReadAt and ReadTable push while they work, so a relative index such as -1 would soon name
    // another slot.
    return ReadAt(L, lua_absindex(L, index), hint, 0);
}

Value LuaValues::ReadAt(lua_State* L, int index, LuaReadHint hint, int depth) {
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return Value(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER:
            // Integers are tested first, since a detour through double would lose exactness above
            // 2^53.
            if (lua_isinteger(L, index)) return Value(static_cast<int64_t>(lua_tointeger(L, index)));
            return Value(static_cast<double>(lua_tonumber(L, index)));
        case LUA_TSTRING: {
            size_t length = 0;
            const char* bytes = lua_tolstring(L, index, &length);
            return Value(std::string(bytes, length));
        }
        case LUA_TTABLE:
            if (hint == LuaReadHint::Table) return BoxedScriptValue(LuaTable::FromStack(L, index));
            // A table with __call can stand in for a function; without it the table is read as
            // data although a function was asked for.
            if (hint == LuaReadHint::Function && IsCallable(L, index))
                return BoxedScriptValue(LuaFunction::FromStack(L, index));
            return ReadTable(L, index, depth);
        case LUA_TFUNCTION: {
            LuaFunction function = LuaFunction::FromStack(L, index);
            if (hint == LuaReadHint::Function) return BoxedScriptValue(std::move(function));
            return Value(Value::Function(LuaFunctionCaller{std::move(function)}));
        }
        case LUA_TUSERDATA:
            if (const LuaBox* box = LuaClassBinder::ToBox(L, index)) return LuaClassBinder::BoxToValue(box);
            if (hint == LuaReadHint::Function && IsCallable(L, index))
                return BoxedScriptValue(LuaFunction::FromStack(L, index));
            throw std::invalid_argument("a userdata of another library cannot be passed to native code");
        default:
            throw std::invalid_argument(
                fmt::format("a {} cannot be passed to native code", luaL_typename(L, index)));
    }
}

Value LuaValues::ReadTable(lua_State* L, int index, int depth) {
    // The outermost table has depth 0, so 64 levels are read and the 65th is refused.
    if (depth >= kMaxDepth)
        throw std::invalid_argument(
            fmt::format("tables nested deeper than {} (or a table that holds itself)", kMaxDepth));
    luaL_checkstack(L, 4, "LuaValues");
    const auto length = static_cast<lua_Integer>(lua_rawlen(L, index));
    lua_Integer count = 0;
    bool sequence = true;
    // The first pass decides between list and map. Keys are unique, so when all are integers in
    // 1..length and there are length of them, the table is exactly that sequence. {10, 20} has
    // count 2 and length 2 and becomes a list; {10, 20, x = 1} counts 3 and becomes a map with
    // keys "1", "2" and "x".
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        ++count;
        if (!lua_isinteger(L, -2) || lua_tointeger(L, -2) < 1 || lua_tointeger(L, -2) > length)
            sequence = false;
        // lua_next needs the key left on top for its next step, so just the value goes.
        lua_pop(L, 1);
    }
    if (count == 0) return Value(Value::List{});
    if (sequence && count == length) {
        Value::List list;
        list.reserve(static_cast<size_t>(length));
        for (lua_Integer i = 1; i <= length; ++i) {
            lua_rawgeti(L, index, i);
            list.push_back(ReadAt(L, lua_gettop(L), LuaReadHint::Data, depth + 1));
            lua_pop(L, 1);
        }
        return Value(std::move(list));
    }
    Value::Map map;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        std::string key;
        const int keyType = lua_type(L, -2);
        if (keyType == LUA_TSTRING) {
            size_t keyLength = 0;
            const char* keyBytes = lua_tolstring(L, -2, &keyLength);
            key.assign(keyBytes, keyLength);
        } else if (keyType == LUA_TNUMBER) {
            // Converted on a copy: converting the key in place would derail lua_next.
            lua_pushvalue(L, -2);
            key = lua_tostring(L, -1);
            lua_pop(L, 1);
        } else {
            throw std::invalid_argument(
                fmt::format("a table key of type {} cannot be passed to native code", luaL_typename(L, -2)));
        }
        // A number key and its text form share one entry: with t[1] and t["1"] both present, the
        // one lua_next visits later wins, and that order is not defined.
        map.insert_or_assign(std::move(key), ReadAt(L, lua_gettop(L), LuaReadHint::Data, depth + 1));
        lua_pop(L, 1);
    }
    return Value(std::move(map));
}

}  // namespace slg::platform
