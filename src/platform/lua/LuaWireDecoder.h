// LuaWireDecoder: builds the Lua tables of a message straight from its wire bytes, driven by descriptors.
#pragma once

#include "platform/lua/LuaWireDecodePlans.h"

#include <lua.hpp>

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

// Gives exactly the tables LuaMessageDecoder gives after the runtime parses the same bytes into a
// message: every field with its proto3 default, lists, maps, enum names, unknown fields kept in their
// normal form. The wire is read as the runtime reads it: the last value of a repeated singular field
// wins, a message field that occurs again is merged into the first, lists are taken packed or not, a
// known field with another wire type is an unknown field, string fields must be valid UTF-8, nesting
// stops at the runtime's depth of 100, and whatever the runtime refuses is refused.
class LuaWireDecoder {
  public:
    enum class Outcome {
        Decoded,
        Malformed,        // the runtime would refuse the bytes; nothing was pushed or changed
        NeedsReflection,  // the type is not proto3 (or reaches one that is not); nothing was pushed
    };

    explicit LuaWireDecoder(lua_State* L) : L_(L) {}

    // Pushes a new table with the message's fields.
    Outcome Push(const google::protobuf::Descriptor& type, std::string_view bytes);

    // Writes the message's fields into the table at tableIndex as LuaMessageDecoder::Fill does: fields
    // the message carries replace the table's members, defaults only fill members that are nil.
    Outcome Fill(int tableIndex, const google::protobuf::Descriptor& type, std::string_view bytes);

  private:
    using Plans = LuaWireDecodePlans;

    // What one message being read keeps while its fields come in.
    struct Level {
        int table = 0;
        size_t seenBase = 0;     // its flags in seen_: which fields it has written
        bool merging = false;    // reading into a table an earlier occurrence already filled
        int container = 0;       // stack slot of the list or map the last repeated field wrote to
        int containerSlot = -1;  // that field's slot
        lua_Integer count = 0;   // the list's length
        std::string unknown;     // its unknown fields, in their normal form
    };

    // Leaves the list of texts and the new table on the stack, or nothing when not Decoded.
    Outcome Decode(const google::protobuf::Descriptor& type, std::string_view bytes,
                   const Plans::MessagePlan*& plan);
    void ReadMessage(const Plans::MessagePlan& plan, const char* p, const char* end, int table, bool merging);
    void ReadKnownField(Level& level, const Plans::MessagePlan& plan, int slot, const char*& p,
                        const char* end);
    void ReadSingularMessage(Level& level, const Plans::FieldPlan& field, int slot, const char*& p,
                             const char* end);
    void ReadPacked(Level& level, const Plans::FieldPlan& field, int slot, const char*& p, const char* end);
    // Pushes the key and the value of one map entry.
    void ReadMapEntry(const Plans::MessagePlan& entry, const char* p, const char* end);
    // Reads the nested message at p into the table at tableIndex.
    void ReadNested(const Plans::MessagePlan& plan, const char*& p, const char* end, int tableIndex,
                    bool merging);
    void SelectContainer(Level& level, const Plans::FieldPlan& field, int slot, int sizeHint);
    void ClearOneofSiblings(Level& level, const Plans::MessagePlan& plan, int slot);
    void FinishLevel(Level& level, const Plans::MessagePlan& plan);
    void KeepUnknownFields(Level& level);
    // Reads one unknown field (its tag already read) and appends its normal form to out, if any.
    void ReadUnknown(uint32_t tag, const char*& p, const char* end, std::string* out);

    void PushScalar(const Plans::FieldPlan& field, const char*& p, const char* end);
    void PushText(const Plans::FieldPlan& field, const char*& p, const char* end);
    void PushEnum(const Plans::EnumPlan& type, int32_t number);
    void PushDefault(const Plans::FieldPlan& field);
    void PushDefaultMessage(const Plans::MessagePlan& plan);

    void CopyInto(int target, int fresh, const Plans::MessagePlan& plan);
    bool IsCarried(const Plans::FieldPlan& field, int valueIndex);
    void EnsureStack(int slots);

    lua_State* L_;
    int texts_ = 0;      // stack slot of the plans' list of texts
    int depthLeft_ = 0;  // nested messages and groups the runtime still allows
    std::vector<uint8_t> seen_;
};

}  // namespace slg::platform
