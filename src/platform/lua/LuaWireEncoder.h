// LuaWireEncoder: writes the wire form of a message straight from a Lua table, driven by descriptors.
#pragma once

#include "platform/lua/LuaMessageEncoder.h"
#include "platform/lua/ProtoSchemaPool.h"
#include "platform/lua/ProtoTypePlan.h"

#include <lua.hpp>

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

// Gives the bytes the reflection path (fill a dynamic message, serialize it) gives for the same table:
// fields in number order, implicit-presence defaults left out, packed repeated scalars, map entries ordered
// by key, kept unknown fields last. Values are converted and checked by the shared conversions of
// LuaMessageEncoder, so what is accepted or refused does not change; the common cases (an integer in
// range, a number, a boolean, an ASCII or bytes text) are read directly before falling back to them.
// Works from the pool's per-type plans: tags, wire types and value kinds are not worked out again per
// value, and field names are kept as Lua strings in a per-state table instead of being pushed (and
// hashed) for every message.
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
        // An integer key in the key field's range, already in its wire form.
        uint64_t keyBits = 0;
        bool keyBitsReady = false;
        int keyIndex = 0;
        size_t offset = 0;
        size_t size = 0;
    };

    void ReleaseLargeBuffer();
    // Pushes the state's table of field names for the pool's plans, adding names planned since.
    void PushNames();

    // Each writer finds the value at valueIndex, the top of the stack, of Lua type luaType; every
    // index is absolute.
    void WriteMessage(int tableIndex, const ProtoTypePlan& plan, int depth);
    // Makes sure slots more values fit above top.
    void ReserveStack(int top, int slots);
    void WriteField(const ProtoFieldPlan& field, int valueIndex, int luaType, int depth);
    // Tag and value of a singular field; an implicit-presence field at its default writes nothing.
    void WriteSingular(const ProtoFieldPlan& field, int valueIndex, int luaType, int depth);
    void WriteRepeated(const ProtoFieldPlan& field, int listIndex, int luaType, int depth);
    void WritePacked(const ProtoFieldPlan& field, int listIndex, int luaType);
    void WriteMap(const ProtoFieldPlan& field, int mapIndex, int luaType, int depth);
    // The entry at the top of a lua_next walk (its value on top, its key just below).
    void WriteMapEntry(const ProtoFieldPlan& field, const MapEntrySpan& key, int keyType, int valueType,
                       int depth);
    // One value after its tag, whatever its default: a list element or a map entry's member. A map
    // key is never a message, so a message value is always on top of the stack.
    void WriteValue(const ProtoFieldPlan& field, int valueIndex, int luaType, int depth);
    void WriteNestedMessage(int tableIndex, const ProtoTypePlan& plan, int depth);
    void WriteUnknownFields(int tableIndex);
    // The key of a lua_next walk as its place in the runtime's key order.
    MapEntrySpan MapKeyOrder(const ProtoFieldPlan& keyField, int keyIndex, int luaKeyType);
    // Puts the entries written since first into key order.
    void OrderMapEntries(size_t firstSpan, size_t first);

    // The scalar's wire value as 64 bits (the varint or fixed form); zero bits mean the default.
    uint64_t ScalarBitsAt(const ProtoFieldPlan& field, int valueIndex, int luaType);
    // The same through the shared conversions, for everything the direct reads do not take.
    uint64_t ScalarBits(int valueIndex, const google::protobuf::FieldDescriptor& field);
    uint64_t ClosedEnumBits(const ProtoFieldPlan& field, int valueIndex);
    std::string_view TextAt(const ProtoFieldPlan& field, int valueIndex, int luaType);

    // Room for at least count more bytes at the end of the output.
    char* Room(size_t count) {
        if (size_ + count > capacity_) {
            Grow(count);
        }
        return data_ + size_;
    }
    void Grow(size_t count);
    void PutTag(const ProtoFieldPlan& field) {
        std::memcpy(Room(sizeof field.tag), field.tag, sizeof field.tag);
        size_ += field.tagSize;
    }
    void PutVarint(uint64_t value) {
        char* bytes = Room(10);
        size_t count = 0;
        while (value >= 0x80) {
            bytes[count++] = static_cast<char>((value & 0x7F) | 0x80);
            value >>= 7;
        }
        bytes[count++] = static_cast<char>(value);
        size_ += count;
    }
    void PutBits(const ProtoFieldPlan& field, uint64_t bits);
    void PutBytes(std::string_view bytes);
    // Reserves one byte for a length prefix; CloseLength widens it when the length needs more.
    size_t OpenLength() {
        Room(1);
        return size_++;
    }
    void CloseLength(size_t start);

    ProtoSchemaPool& pool_;
    // The bytes are written into the thread's scratch buffer, which keeps its size between calls,
    // and appended to the caller's string at the end.
    std::string* buffer_ = nullptr;
    char* data_ = nullptr;
    size_t capacity_ = 0;
    size_t size_ = 0;
    int names_ = 0;
    // The highest stack index known to be usable.
    int stackLimit_ = 0;
    // Entries of the maps being written, innermost last; the scratch holds entries being reordered.
    std::vector<MapEntrySpan> spans_;
    std::string scratch_;
};

}  // namespace slg::platform
