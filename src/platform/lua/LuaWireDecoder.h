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

    // Fields of a message whose flags fit in one word; more are kept in seen_.
    static constexpr int kNarrowFields = 64;

    // What one message being read keeps while its fields come in.
    struct Level {
        int table = 0;
        uint64_t seenBits = 0;   // which of the first 64 fields it has written
        size_t seenBase = 0;     // where the flags of the others start in seen_
        bool merging = false;    // reading into a table an earlier occurrence already filled
        int base = 0;            // the first stack slot a field's reading may use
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
    void ReadSingular(Level& level, const Plans::MessagePlan& plan, int slot, const char*& p,
                      const char* end);
    void ReadListElement(Level& level, const Plans::FieldPlan& field, int slot, const char*& p,
                         const char* end);
    void ReadMapField(Level& level, const Plans::FieldPlan& field, int slot, const char*& p, const char* end);
    void ReadSingularMessage(Level& level, const Plans::FieldPlan& field, int slot, const char*& p,
                             const char* end);
    void ReadPacked(Level& level, const Plans::FieldPlan& field, int slot, const char*& p, const char* end);
    // Pushes the key and the value of one map entry at base and base + 1.
    void ReadMapEntry(const Plans::MessagePlan& entry, const char* p, const char* end, int base);
    bool ReadPlainMapEntry(const Plans::MessagePlan& entry, const char* p, const char* end, int base);
    void ReadRepeatedMapEntry(const Plans::MessagePlan& entry, const char* p, const char* end, int base);
    int RunLength(int wireType, const char* p, const char* end) const;
    // Reads the nested message at p into the table at tableIndex.
    void ReadNested(const Plans::MessagePlan& plan, const char*& p, const char* end, int tableIndex,
                    bool merging);
    // Makes the field's list or map the level's container; a new one is sized for packedCount values,
    // or (below 0) for the run of values of the field starting at p.
    void SelectContainer(Level& level, const Plans::FieldPlan& field, int slot, int packedCount,
                         const char* p, const char* end);
    void ClearOneofSiblings(Level& level, const Plans::MessagePlan& plan, int slot);
    void FinishLevel(Level& level, const Plans::MessagePlan& plan);
    void KeepUnknownFields(Level& level);
    // Reads one unknown field (its tag already read) and appends its normal form to out, if any.
    void ReadUnknown(uint32_t tag, const char*& p, const char* end, std::string* out);

    void PushScalar(const Plans::FieldPlan& field, const char*& p, const char* end);
    void PushText(const Plans::FieldPlan& field, const char*& p, const char* end);
    void PushEnum(const Plans::EnumPlan& type, int32_t number);
    void PushDefault(const Plans::FieldPlan& field);
    void PushDefaultMember(Level& level, const Plans::FieldPlan& field);
    bool IsSeen(const Level& level, int slot) const {
        return slot < kNarrowFields ? ((level.seenBits >> slot) & 1) != 0
                                    : seen_[level.seenBase + static_cast<size_t>(slot - kNarrowFields)] != 0;
    }
    void MarkSeen(Level& level, int slot) {
        if (slot < kNarrowFields) {
            level.seenBits |= uint64_t{1} << slot;
        } else {
            seen_[level.seenBase + static_cast<size_t>(slot - kNarrowFields)] = 1;
        }
    }
    void ClearSeen(Level& level, int slot) {
        if (slot < kNarrowFields) {
            level.seenBits &= ~(uint64_t{1} << slot);
        } else {
            seen_[level.seenBase + static_cast<size_t>(slot - kNarrowFields)] = 0;
        }
    }
    void PushDefaultMessage(const Plans::MessagePlan& plan);

    void CopyInto(int target, int fresh, const Plans::MessagePlan& plan);
    bool IsCarried(const Plans::FieldPlan& field, int valueIndex);
    void EnsureStack(int slots);

    lua_State* L_;
    int texts_ = 0;                   // stack slot of the plans' list of texts
    int depthLeft_ = 0;               // nested messages and groups the runtime still allows
    const char* tagStart_ = nullptr;  // where the tag of the field being read starts
    int stackRoom_ = 0;               // the stack is known to have room up to here
    std::vector<uint8_t> seen_;
};

}  // namespace slg::platform
