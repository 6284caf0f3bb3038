// LuaJsonEncoder: writes a Lua value as JSON text, the way the "rapidjson" module's encode does.
#include "platform/lua/LuaJsonEncoder.h"

#include "platform/lua/LuaJsonValues.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace slg::platform {
namespace {

// Every nesting level keeps a few values on the Lua stack (the table, a key, a value).
constexpr int kStackSlotsPerLevel = 4;

// lua_checkstack reports failure by returning 0 instead of raising a Lua error, so it can be
// turned into the C++ exception that Encode catches to restore the stack.
void EnsureStack(lua_State* L, int slots) {
    if (!lua_checkstack(L, slots)) {
        throw LuaJsonEncodeError("nesting is too deep for the Lua stack");
    }
}

// Keys 1, 2 and 5 give count 3 and largest 5. A string key only clears the flag, so count stays
// the number of positive integer keys even in a mixed table.
struct KeyShape {
    bool onlyPositiveIntegers = true;
    lua_Integer count = 0;
    lua_Integer largest = 0;
};

// The index must be absolute: the traversal keeps its key on top of the stack, which would shift a
// relative index. Layout converts it first.
KeyShape ShapeOfKeys(lua_State* L, int index) {
    KeyShape shape;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // Only the key matters here, and it has to stay on top because lua_next continues from it.
        lua_pop(L, 1);
        // Lua stores a float key with a whole value as an integer, so t[2.0] counts as 2, while
        // the string "2" does not. Other keys become 0 and take the branch for keys below 1,
        // together with real zero and negative keys.
        const lua_Integer key = lua_isinteger(L, -1) ? lua_tointeger(L, -1) : 0;
        if (key < 1) {
            shape.onlyPositiveIntegers = false;
            continue;
        }
        shape.largest = std::max(shape.largest, key);
        ++shape.count;
    }
    return shape;
}

// Lists may have a few holes (written as null); beyond half empty a table is not taken for a list,
// or a handful of large integer keys would turn into a huge run of nulls.
bool IsDenseEnough(const KeyShape& shape) {
    // Keys 1, 2 and 4 pass, since 4 <= 6, and the hole at 3 is written as null. Keys 1 and 10
    // fail, since 10 > 4. No integer keys at all gives 0 <= 0, which passes.
    return shape.largest <= 2 * shape.count;
}

}  // namespace

// Shares Layout with the writer, so the answer given here matches what Encode does with the same
// empty-table option.
LuaJsonTableKind LuaJsonEncoder::TableKind(lua_State* L, int index, bool emptyTableAsArray) {
    return Layout(L, index, emptyTableAsArray).kind;
}

// A mark is decided before the keys are judged: an object mark skips the scan entirely, and an
// array mark uses the scan only to find the length.
LuaJsonEncoder::TableLayout LuaJsonEncoder::Layout(lua_State* L, int index, bool emptyTableAsArray) {
    index = lua_absindex(L, index);
    const LuaJsonMark mark = LuaJsonValues::TableMark(L, index);
    if (mark == LuaJsonMark::Object) {
        return {LuaJsonTableKind::Object, 0};
    }
    const KeyShape shape = ShapeOfKeys(L, index);
    // A marked list that is too sparse falls back to the raw length, which is a border chosen by
    // Lua, so elements beyond that border are not written.
    if (mark == LuaJsonMark::Array) {
        // Non-integer keys of a marked list are ignored; its length is the largest key.
        const lua_Integer length =
            IsDenseEnough(shape) ? shape.largest : static_cast<lua_Integer>(lua_rawlen(L, index));
        return {LuaJsonTableKind::Array, length};
    }
    // A zero count alone would also match a table holding only string keys; the flag tells the two
    // apart.
    if (shape.count == 0 && shape.onlyPositiveIntegers) {  // no keys at all
        return {emptyTableAsArray ? LuaJsonTableKind::Array : LuaJsonTableKind::Object, 0};
    }
    if (!shape.onlyPositiveIntegers || !IsDenseEnough(shape)) {
        return {LuaJsonTableKind::Object, 0};
    }
    return {LuaJsonTableKind::Array, shape.largest};
}

// Writing pushes keys and values, so the index is made absolute first. The saved top is restored
// on both ways out, because an exception can leave several levels of half-walked tables on the
// stack.
std::string LuaJsonEncoder::Encode(lua_State* L, int index) const {
    index = lua_absindex(L, index);
    const int top = lua_gettop(L);
    try {
        std::string text = options_.pretty ? Run<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(L, index)
                                           : Run<rapidjson::Writer<rapidjson::StringBuffer>>(L, index);
        lua_settop(L, top);
        return text;
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
}

template <typename Writer>
std::string LuaJsonEncoder::Run(lua_State* L, int index) const {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    WriteValue(L, index, writer, 0);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Here depth counts the tables already open around this value. With a maxDepth of 128, tables at
// depths 0 to 127 are written and the next one throws, which is also how a table that contains
// itself ends.
template <typename Writer>
void LuaJsonEncoder::WriteValue(lua_State* L, int index, Writer& writer, int depth) const {
    switch (lua_type(L, index)) {
        case LUA_TNIL:
            writer.Null();
            return;
        case LUA_TBOOLEAN:
            writer.Bool(lua_toboolean(L, index) != 0);
            return;
        case LUA_TNUMBER:
            WriteNumber(L, index, writer);
            return;
        case LUA_TSTRING: {
            // The explicit length keeps zero bytes inside a Lua string from ending the text early.
            size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            writer.String(text, static_cast<rapidjson::SizeType>(length));
            return;
        }
        case LUA_TLIGHTUSERDATA:
            if (LuaJsonValues::IsNull(L, index)) {
                writer.Null();
                return;
            }
            break;
        case LUA_TTABLE: {
            if (depth >= options_.maxDepth) {
                throw LuaJsonEncodeError("nesting is too deep");
            }
            // Reserved per table before Layout and the writers push, since the recursion would
            // otherwise outgrow the slots Lua guarantees.
            EnsureStack(L, kStackSlotsPerLevel);
            const TableLayout layout = Layout(L, index, options_.emptyTableAsArray);
            if (layout.kind == LuaJsonTableKind::Array) {
                WriteArray(L, index, layout.length, writer, depth + 1);
            } else {
                WriteObject(L, index, writer, depth + 1);
            }
            return;
        }
        default:
            break;
    }
    throw LuaJsonEncodeError(std::string("unsupported value type: ") + luaL_typename(L, index));
}

// The Lua subtype decides the form: integer 3 is written as 3, float 3.0 as 3.0. NaN and infinity
// have no JSON notation, so they stop the encoding.
template <typename Writer>
void LuaJsonEncoder::WriteNumber(lua_State* L, int index, Writer& writer) const {
    if (lua_isinteger(L, index)) {
        writer.Int64(static_cast<int64_t>(lua_tointeger(L, index)));
        return;
    }
    const double value = lua_tonumber(L, index);
    if (!std::isfinite(value)) {
        throw LuaJsonEncodeError("number is NaN or infinite");
    }
    writer.Double(value);
}

template <typename Writer>
void LuaJsonEncoder::WriteArray(lua_State* L, int index, lua_Integer length, Writer& writer,
                                int depth) const {
    writer.StartArray();
    for (lua_Integer i = 1; i <= length; ++i) {
        // A hole yields nil, which WriteValue turns into null. Raw access keeps an __index
        // metamethod from filling it in.
        lua_rawgeti(L, index, i);
        WriteValue(L, lua_gettop(L), writer, depth);
        lua_pop(L, 1);
    }
    writer.EndArray();
}

// Only string keys make members; other keys are skipped, as lua-rapidjson does.
template <typename Writer>
void LuaJsonEncoder::WriteObject(lua_State* L, int index, Writer& writer, int depth) const {
    writer.StartObject();
    if (!options_.sortKeys) {
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            // The type is tested before lua_tolstring because that call converts a number key in
            // place, which would confuse the next lua_next.
            if (lua_type(L, -2) == LUA_TSTRING) {
                size_t length = 0;
                const char* key = lua_tolstring(L, -2, &length);
                writer.Key(key, static_cast<rapidjson::SizeType>(length));
                WriteValue(L, lua_gettop(L), writer, depth);
            }
            lua_pop(L, 1);
        }
    } else {
        // The key texts stay alive while the table holds them, which it does for the whole call.
        std::vector<std::string_view> keys;
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            lua_pop(L, 1);
            if (lua_type(L, -1) == LUA_TSTRING) {
                size_t length = 0;
                const char* key = lua_tolstring(L, -1, &length);
                keys.emplace_back(key, length);
            }
        }
        // The comparison is by bytes, so "B" sorts before "a".
        std::sort(keys.begin(), keys.end());
        for (const std::string_view key : keys) {
            writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
            // Pushing the same bytes makes an equal Lua string, so the raw lookup finds the member
            // again.
            lua_pushlstring(L, key.data(), key.size());
            lua_rawget(L, index);
            WriteValue(L, lua_gettop(L), writer, depth);
            lua_pop(L, 1);
        }
    }
    writer.EndObject();
}

}  // namespace slg::platform
