// LuaDecodeOracle: "protobuf.c" decode straight from the wire against the reflection path, on the same bytes.
#include "support/LuaDecodeOracle.h"

#include "platform/lua/LuaProtoUnknownFields.h"
#include "platform/lua/LuaProtobuf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace slg::test {
namespace {

namespace pb = google::protobuf;

// Decoded tables are at most a hundred messages (two hundred tables) deep; anything deeper is a cycle.
constexpr int kMaxDepth = 400;

// Comparing bits differs from == in two cases: 0.0 and -0.0 count as different, and a NaN matches
// a NaN with the same bits. memcpy reads the bits without breaking the aliasing rules.
uint64_t BitsOf(lua_Number number) {
    uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
}

std::string NumberText(lua_State* L, int index) {
    if (lua_isinteger(L, index)) {
        return std::to_string(lua_tointeger(L, index));
    }
    char text[64];
    // 17 significant digits are enough to tell any two finite doubles apart; the bits also show
    // what digits can't, such as which NaN it is.
    std::snprintf(text, sizeof text, "%.17g (bits %016llx)", lua_tonumber(L, index),
                  static_cast<unsigned long long>(BitsOf(lua_tonumber(L, index))));
    return text;
}

}  // namespace

// The second pass runs only when the first finds nothing, so the text names the first difference.
// Paths from the second pass start with "into a table: ", which shows the pass that failed.
std::string LuaDecodeOracle::Compare(lua_State* L, const pb::Descriptor& type, std::string_view bytes) {
    std::string difference = CompareInto(L, type, bytes, false);
    if (difference.empty()) {
        difference = CompareInto(L, type, bytes, true);
    }
    return difference;
}

std::string LuaDecodeOracle::CompareInto(lua_State* L, const pb::Descriptor& type, std::string_view bytes,
                                         bool prefilled) {
    const int top = lua_gettop(L);
    const std::string mode = prefilled ? "into a table: " : "";
    // 0 means that no table is given. Otherwise these are absolute indices, which stay valid while
    // the decoders push more values.
    int expectedTable = 0;
    int directTable = 0;
    if (prefilled) {
        PushPrefilled(L, type);
        expectedTable = lua_gettop(L);
        PushPrefilled(L, type);
        directTable = lua_gettop(L);
    }
    // Each path's results are addressed from the top just before its call. Starting on an empty
    // stack with two prefilled tables, this is 2: a single reflection result lands at 3,
    // directBase becomes 3 and the direct result lands at 4.
    const int expectedBase = lua_gettop(L);
    const int expectedCount = platform::LuaProtobuf::DecodeByReflection(L, type, bytes, expectedTable);
    const int directBase = lua_gettop(L);
    const int directCount = platform::LuaProtobuf::Decode(L, type, bytes, directTable);
    std::string difference;
    if (expectedCount != directCount) {
        // The counts must agree before any index is used, as the comparisons below assume the same
        // layout on both sides.
        difference = mode + "reflection gave " + std::to_string(expectedCount) + " results, direct " +
                     std::to_string(directCount);
    } else if (expectedCount == 2) {
        // Two results mean a refusal with the reason second; only the reason is compared.
        difference = Difference(L, expectedBase + 2, directBase + 2, mode + "reason");
    } else {
        difference = Difference(L, expectedBase + 1, directBase + 1, mode + "table");
    }
    if (difference.empty() && prefilled) {
        // Refused bytes must leave the caller's table as it was, on both paths.
        difference = Difference(L, expectedTable, directTable, mode + "caller's table");
    }
    // Drops the results and the prefilled tables together, whatever the outcome.
    lua_settop(L, top);
    return difference;
}

// Every third field holds a text, every third a number (whatever the field's type), the rest nil;
// a member of the caller's own and kept unknown bytes too.
void LuaDecodeOracle::PushPrefilled(lua_State* L, const pb::Descriptor& type) {
    // The 2 extra slots are for the caller's own member and the unknown-fields entry.
    lua_createtable(L, 0, type.field_count() + 2);
    for (int i = 0; i < type.field_count(); ++i) {
        if (i % 3 == 0) {
            lua_pushliteral(L, "kept");
        } else if (i % 3 == 1) {
            lua_pushinteger(L, 12345);
        } else {
            // Nothing was pushed, so there is nothing to set. With 4 fields, 0 and 3 hold the
            // text, 1 the number, and 2 stays nil.
            continue;
        }
        lua_setfield(L, -2, type.field(i)->name().c_str());
    }
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "callers_own");
    platform::LuaProtoUnknownFields::PushKey(L);
    lua_pushliteral(L, "\x08\x01");
    lua_rawset(L, -3);
}

std::string LuaDecodeOracle::Difference(lua_State* L, int a, int b, const std::string& path) {
    return DifferenceAt(L, a, b, path, 0);
}

std::string LuaDecodeOracle::DifferenceAt(lua_State* L, int a, int b, const std::string& path, int depth) {
    // Made absolute because the pushes below would change what an index like -1 refers to.
    a = lua_absindex(L, a);
    b = lua_absindex(L, b);
    const int type = lua_type(L, a);
    if (type != lua_type(L, b)) {
        return path + ": " + luaL_typename(L, a) + " against " + luaL_typename(L, b);
    }
    switch (type) {
        case LUA_TNUMBER:
            // Lua gives 1 and 1.0 the same type, so the subtype is checked before the values.
            if (lua_isinteger(L, a) != lua_isinteger(L, b)) {
                return path + ": integer against float";
            }
            if (lua_isinteger(L, a) ? lua_tointeger(L, a) != lua_tointeger(L, b)
                                    : BitsOf(lua_tonumber(L, a)) != BitsOf(lua_tonumber(L, b))) {
                return path + ": " + NumberText(L, a) + " against " + NumberText(L, b);
            }
            return {};
        case LUA_TSTRING: {
            size_t lengthA = 0;
            size_t lengthB = 0;
            const char* textA = lua_tolstring(L, a, &lengthA);
            const char* textB = lua_tolstring(L, b, &lengthB);
            // Compared by length, so bytes after an embedded zero count too.
            if (std::string_view(textA, lengthA) != std::string_view(textB, lengthB)) {
                return path + ": '" + std::string(textA, lengthA) + "' against '" +
                       std::string(textB, lengthB) + "'";
            }
            return {};
        }
        case LUA_TTABLE:
            break;
        default:
            // Raw equality: booleans by value, functions and userdata by identity, and no
            // metamethod runs.
            return lua_rawequal(L, a, b) ? std::string() : path + ": different " + luaL_typename(L, a) + "s";
    }
    // A table that contains itself ends here with a message instead of recursing without end.
    if (depth > kMaxDepth) {
        return path + ": nested too deep to compare";
    }
    // Each level keeps three values on the stack while it recurses (key, value, other side's
    // value), so deep tables would outgrow the slots Lua guarantees by default.
    if (!lua_checkstack(L, 8)) {
        return path + ": out of Lua stack";
    }
    // The left pass compares values; the right pass only looks for keys the left lacks, as shared
    // members are done by then. {x=1} against {x=1,y=2} passes the first and fails the second with
    // ".y: only on the right".
    for (const auto& [from, to, side] : {std::tuple{a, b, "left"}, std::tuple{b, a, "right"}}) {
        lua_pushnil(L);
        while (lua_next(L, from) != 0) {
            const std::string member = path + "." + KeyText(L, -2);
            // lua_rawget consumes the key, and lua_next needs the original to go on, so a copy is
            // looked up.
            lua_pushvalue(L, -2);
            lua_rawget(L, to);
            std::string difference;
            if (lua_isnil(L, -1)) {
                difference = member + ": only on the " + side;
            } else if (side[0] == 'l') {
                difference = DifferenceAt(L, -2, -1, member, depth + 1);
            }
            // Removes both values and leaves the key for lua_next. On a difference the key goes
            // too, so every return leaves the stack level.
            lua_pop(L, 2);
            if (!difference.empty()) {
                lua_pop(L, 1);
                return difference;
            }
        }
    }
    return {};
}

// lua_tostring is used for string keys only: on a number it would convert the key in place and
// confuse the running lua_next.
std::string LuaDecodeOracle::KeyText(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING:
            return lua_tostring(L, index);
        case LUA_TNUMBER:
            return "[" + NumberText(L, index) + "]";
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "[true]" : "[false]";
        case LUA_TLIGHTUSERDATA:
            return "<unknown fields>";
        default:
            return std::string("<") + luaL_typename(L, index) + ">";
    }
}

}  // namespace slg::test
