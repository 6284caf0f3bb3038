// LuaJsonDecoder: parses JSON text straight onto the Lua stack (a SAX handler over RapidJSON's reader).
#include "platform/lua/LuaJsonDecoder.h"

#include "platform/lua/LuaJsonValues.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <fmt/format.h>

#include <limits>

namespace slg::platform {
namespace {

// Iterative parsing keeps deep documents off the C stack; full precision makes "0.1" the same double
// the Lua parser would give.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag;

struct TextPosition {
    size_t line = 1;
    size_t column = 1;
};

TextPosition PositionOf(std::string_view text, size_t offset) {
    TextPosition position;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return position;
}

}  // namespace

bool LuaJsonDecoder::Decode(std::string_view text) {
    const int top = lua_gettop(L_);
    open_.clear();
    error_.clear();
    limitError_.clear();
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, *this);
    if (result) {
        return true;
    }
    lua_settop(L_, top);
    const std::string reason = limitError_.empty() ? rapidjson::GetParseError_En(result.Code()) : limitError_;
    const TextPosition position = PositionOf(text, result.Offset());
    error_ = fmt::format("{} (at offset {}, line {}, column {})", reason, result.Offset(), position.line,
                         position.column);
    return false;
}

bool LuaJsonDecoder::Null() {
    LuaJsonValues::PushNull(L_);
    return Store();
}

bool LuaJsonDecoder::Bool(bool value) {
    lua_pushboolean(L_, value ? 1 : 0);
    return Store();
}

bool LuaJsonDecoder::Integer(int64_t value) {
    lua_pushinteger(L_, static_cast<lua_Integer>(value));
    return Store();
}

// Above the signed range a Lua integer cannot hold the value; a float keeps its magnitude.
bool LuaJsonDecoder::Uint64(uint64_t value) {
    if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return Integer(static_cast<int64_t>(value));
    }
    return Double(static_cast<double>(value));
}

bool LuaJsonDecoder::Double(double value) {
    lua_pushnumber(L_, static_cast<lua_Number>(value));
    return Store();
}

// Only called with kParseNumbersAsStringsFlag, which the decoder does not use.
bool LuaJsonDecoder::RawNumber(const char* text, unsigned length, bool /*copy*/) {
    lua_pushlstring(L_, text, length);
    return Store();
}

bool LuaJsonDecoder::String(const char* text, unsigned length, bool /*copy*/) {
    lua_pushlstring(L_, text, length);
    return Store();
}

bool LuaJsonDecoder::Key(const char* text, unsigned length, bool /*copy*/) {
    lua_pushlstring(L_, text, length);
    return true;
}

bool LuaJsonDecoder::StartObject() {
    return StartContainer(false);
}

bool LuaJsonDecoder::EndObject(unsigned /*memberCount*/) {
    return EndContainer();
}

bool LuaJsonDecoder::StartArray() {
    return StartContainer(true);
}

bool LuaJsonDecoder::EndArray(unsigned /*elementCount*/) {
    return EndContainer();
}

bool LuaJsonDecoder::StartContainer(bool isArray) {
    // Each open level holds its table and, inside an object, a pending key.
    if (open_.size() >= static_cast<size_t>(kMaxDepth) || !lua_checkstack(L_, 3)) {
        limitError_ = "nesting is too deep";
        return false;
    }
    lua_createtable(L_, 0, 0);
    LuaJsonValues::Mark(L_, -1, isArray ? LuaJsonMark::Array : LuaJsonMark::Object);
    open_.push_back({isArray, 0});
    return true;
}

bool LuaJsonDecoder::EndContainer() {
    open_.pop_back();
    return Store();
}

bool LuaJsonDecoder::Store() {
    if (open_.empty()) {
        return true;
    }
    Container& container = open_.back();
    if (container.isArray) {
        lua_rawseti(L_, -2, ++container.count);
    } else {
        lua_rawset(L_, -3);
    }
    return true;
}

}  // namespace slg::platform
