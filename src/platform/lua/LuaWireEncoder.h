// LuaWireEncoder: writes the wire form of a message straight from a Lua table, driven by descriptors.
#pragma once

#include "platform/lua/LuaMessageEncoder.h"
#include "platform/lua/ProtoSchemaPool.h"

#include <lua.hpp>

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace slg::platform {

// Gives the bytes the reflection path (fill a dynamic message, serialize it) gives for the same table:
// fields in number order, implicit-presence defaults left out, packed repeated scalars, map entries ordered
// by key, kept unknown fields last. Values are converted and checked by the shared conversions of
// LuaMessageEncoder, so what is accepted or refused does not change.
class LuaWireEncoder : private LuaMessageEncoder {
  public:
    LuaWireEncoder(lua_State* L, ProtoSchemaPool& pool) : LuaMessageEncoder(L), pool_(pool) {}

    // Appends the message's bytes to out and returns true; returns false (out unspecified) when the
    // table needs the reflection path: a type with oneofs, required fields, groups or extensions, or
    // a map whose keys collide once converted. Throws LuaMessageEncodeError for a refused value.
    bool Encode(int tableIndex, const google::protobuf::Descriptor& type, std::string& out);

  private:
    // Thrown inside to abandon the direct path.
    struct NeedsReflection {};

    // Where one written map entry sits in the output, and its key for ordering.
    struct MapEntrySpan {
        std::string_view text;
        uint64_t number = 0;
        size_t offset = 0;
        size_t size = 0;
    };

    void WriteMessage(int tableIndex, const google::protobuf::Descriptor& type, int depth);
    void WriteField(int valueIndex, const google::protobuf::FieldDescriptor& field, int depth);
    void WriteRepeated(int valueIndex, const google::protobuf::FieldDescriptor& field, int depth);
    void WritePacked(int valueIndex, const google::protobuf::FieldDescriptor& field);
    void WriteMap(int valueIndex, const google::protobuf::FieldDescriptor& field, int depth);
    void WriteMapEntry(int keyIndex, int valueIndex, const google::protobuf::FieldDescriptor& field,
                       int depth);
    void WriteEntryMember(int valueIndex, const google::protobuf::FieldDescriptor& field, int depth);
    // Tag and value of a singular field; an implicit-presence field at its default writes nothing.
    void WriteSingular(int valueIndex, const google::protobuf::FieldDescriptor& field, int depth);
    void WriteLengthDelimitedMessage(int tableIndex, const google::protobuf::Descriptor& type, int depth);
    void WriteUnknownFields(int tableIndex);

    // The scalar's wire value as 64 bits (the varint or fixed form) and whether it is the default.
    uint64_t ScalarBits(int valueIndex, const google::protobuf::FieldDescriptor& field);
    void WriteScalarBits(uint64_t bits, const google::protobuf::FieldDescriptor& field);
    void WriteTag(int number, int wireType);
    void WriteVarint(uint64_t value);
    void WriteFixed32(uint32_t value);
    void WriteFixed64(uint64_t value);
    // Closes a length prefix opened at start (one byte reserved), widening it when needed.
    void CloseLength(size_t start);

    ProtoSchemaPool& pool_;
    std::string* out_ = nullptr;
};

}  // namespace slg::platform
