// LuaMessageDecoder: turns a protobuf message (through reflection) into a Lua table.
#pragma once

#include <lua.hpp>

#include <google/protobuf/message.h>

#include <stdexcept>

namespace slg::platform {

class LuaMessageDecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every field gets a member named as in the schema, so scripts read proto3 defaults without nil
// checks: scalars with their value (0, "", false, an enum's name), repeated fields as lists and maps
// as key/value tables (empty when there are none). Only message fields, and scalars whose presence is
// tracked (oneofs, `optional`), are left out when not set.
// Integers come back as Lua integers (64-bit exact; uint64 above 2^63 as the same 64 bits, i.e.
// negative), floats as floats, enums as names (a number without a name stays a number), bytes and
// strings as Lua strings. Unknown fields are kept (see LuaProtoUnknownFields).
class LuaMessageDecoder {
  public:
    explicit LuaMessageDecoder(lua_State* L) : L_(L) {}

    // Pushes a new table with the message's fields.
    void Push(const google::protobuf::Message& message);

    // Writes the message's fields into the table at `tableIndex`: fields the message carries replace
    // the table's members; defaults only fill members that are nil.
    void Fill(int tableIndex, const google::protobuf::Message& message);

  private:
    void PushField(const google::protobuf::Message& message, const google::protobuf::FieldDescriptor& field);
    void PushList(const google::protobuf::Message& message, const google::protobuf::FieldDescriptor& field);
    void PushMap(const google::protobuf::Message& message, const google::protobuf::FieldDescriptor& field);
    void PushSingular(const google::protobuf::Message& message,
                      const google::protobuf::FieldDescriptor& field);
    void PushElement(const google::protobuf::Message& message, const google::protobuf::FieldDescriptor& field,
                     int index);
    void PushEnum(const google::protobuf::FieldDescriptor& field, int number);
    void KeepUnknownFields(int tableIndex, const google::protobuf::Message& message);
    void EnsureStack(int slots);

    lua_State* L_;
};

}  // namespace slg::platform
