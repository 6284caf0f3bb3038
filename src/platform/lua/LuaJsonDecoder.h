// LuaJsonDecoder: parses JSON text straight onto the Lua stack (a SAX handler over RapidJSON's reader).
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

class LuaJsonDecoder {
  public:
    // Deeper documents are refused with an error instead of exhausting the Lua stack.
    static constexpr int kMaxDepth = 1000;

    explicit LuaJsonDecoder(lua_State* L) : L_(L) {}

    // Pushes the decoded value and returns true; or pushes nothing, returns false and leaves the
    // reason, with the offset, line and column where parsing stopped, in Error().
    // Objects and arrays come back marked (see LuaJsonValues) so that they encode back the same way;
    // JSON null becomes the null sentinel; integers stay integers (64-bit exact), other numbers floats.
    bool Decode(std::string_view text);
    const std::string& Error() const { return error_; }

    // RapidJSON reader callbacks.
    bool Null();
    bool Bool(bool value);
    bool Int(int value) { return Integer(value); }
    bool Uint(unsigned value) { return Integer(value); }
    bool Int64(int64_t value) { return Integer(value); }
    bool Uint64(uint64_t value);
    bool Double(double value);
    bool RawNumber(const char* text, unsigned length, bool copy);
    bool String(const char* text, unsigned length, bool copy);
    bool StartObject();
    bool Key(const char* text, unsigned length, bool copy);
    bool EndObject(unsigned memberCount);
    bool StartArray();
    bool EndArray(unsigned elementCount);

  private:
    struct Container {
        bool isArray;
        lua_Integer count;
    };

    bool Integer(int64_t value);
    bool StartContainer(bool isArray);
    bool EndContainer();
    // Stores the value on top of the stack into the open container (or leaves it as the result).
    bool Store();

    lua_State* L_;
    std::vector<Container> open_;
    std::string error_;
    std::string limitError_;  // set when a callback stops the parse on purpose
};

}  // namespace slg::platform
