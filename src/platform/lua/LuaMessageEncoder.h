// LuaMessageEncoder: fills a protobuf message (through reflection) from a Lua table.
#pragma once

#include <lua.hpp>

#include <google/protobuf/message.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

// The text names the offending field by its path, e.g. "Game.CMDResult.Items[5].Count: ...".
class LuaMessageEncodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads, for every field of the message type, the table member of the same name (raw access, no
// metamethods); other members are ignored, nil and the JSON null sentinel mean "not set".
// Numbers: integers, floats with an integral value and numeric texts for integer fields, each checked
// against the field's range; enums by name or number; booleans only for bool fields; texts (or
// numbers) for string and bytes fields, string fields of proto3 files must be valid UTF-8; tables for
// messages, lists (1..n) for repeated fields and key/value tables for maps.
class LuaMessageEncoder {
  public:
    // Deeper nesting is refused: the runtime would not parse it back, and it stops cyclic tables.
    static constexpr int kMaxDepth = 100;

    explicit LuaMessageEncoder(lua_State* L) : L_(L) {}

    // Throws LuaMessageEncodeError; leaves the Lua stack as it found it.
    void Encode(int tableIndex, google::protobuf::Message& message);

  protected:
    // The value conversions and error reporting are shared with the direct wire encoder, so both
    // accept and refuse exactly the same values with the same texts.
    void EncodeMessage(int tableIndex, google::protobuf::Message& message, int depth);
    void EncodeField(int valueIndex, google::protobuf::Message& message,
                     const google::protobuf::FieldDescriptor& field, int depth);
    void EncodeRepeated(int valueIndex, google::protobuf::Message& message,
                        const google::protobuf::FieldDescriptor& field, int depth);
    void EncodeMap(int valueIndex, google::protobuf::Message& message,
                   const google::protobuf::FieldDescriptor& field, int depth);
    void SetValue(int valueIndex, google::protobuf::Message& message,
                  const google::protobuf::FieldDescriptor& field, int depth);
    void AddValue(int valueIndex, google::protobuf::Message& message,
                  const google::protobuf::FieldDescriptor& field, int depth);
    void RestoreUnknownFields(int tableIndex, google::protobuf::Message& message);

    int64_t ToSigned(int valueIndex, int64_t lowest, int64_t highest, const char* typeName);
    uint64_t ToUnsigned(int valueIndex, uint64_t highest, const char* typeName);
    double ToDouble(int valueIndex);
    bool ToBool(int valueIndex);
    int ToEnum(int valueIndex, const google::protobuf::FieldDescriptor& field);
    std::string ToText(int valueIndex, const google::protobuf::FieldDescriptor& field);
    // The text as the Lua string holds it (valid while the value stays on the stack).
    std::string_view ToTextView(int valueIndex, const google::protobuf::FieldDescriptor& field);
    static bool IsAbsent(lua_State* L, int index);
    void CheckTable(int valueIndex, const char* what);
    void EnsureStack(int slots);

    [[noreturn]] void Fail(const std::string& problem) const;
    std::string Got(int valueIndex) const;
    std::string KeyText(int keyIndex) const;

    lua_State* L_;
    std::vector<std::string> path_;
};

}  // namespace slg::platform
