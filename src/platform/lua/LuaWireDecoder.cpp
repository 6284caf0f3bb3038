// LuaWireDecoder: builds the Lua tables of a message straight from its wire bytes, driven by descriptors.
#include "platform/lua/LuaWireDecoder.h"

#include "platform/lua/LuaMessageDecoder.h"
#include "platform/lua/LuaProtoNames.h"
#include "platform/lua/LuaProtoUnknownFields.h"
#include "platform/lua/LuaProtobuf.h"
#include "platform/lua/ProtoWireReading.h"

#include <google/protobuf/wire_format_lite.h>

#include <cstring>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;
using WireFormatLite = pb::internal::WireFormatLite;
using Kind = ProtoValueKind;
using Shape = ProtoFieldShape;
using namespace protowire;

// The runtime's default recursion limit: nested messages, map entries and groups all count.
constexpr int kDepthLimit = 100;

// Stack slots one message level may use above its table, and how many are reserved at a time.
constexpr int kStackPerLevel = 8;
// A multiple of kStackPerLevel, so nesting can go several levels before lua_checkstack is called
// again.
constexpr int kStackReserve = 32;

}  // namespace

// How many values of the field follow one another from p (the first value, its tag already read):
// the size a new list or map is made with, so that it does not grow step by step.
int LuaWireDecoder::RunLength(int wireType, const char* p, const char* end) const {
    // Later tags are compared with these raw bytes instead of being decoded. For 08 01 08 02 10 03
    // with p at the first 01, the tag is one byte; 08 follows the first value, 10 follows the
    // second, and the count is 2.
    const char* tag = tagStart_;
    const auto tagSize = static_cast<size_t>(p - tagStart_);
    int count = 0;
    for (;;) {
        ++count;
        if (!SkipValue(wireType, p, end) || static_cast<size_t>(end - p) < tagSize) {
            // A value that cannot be skipped still counts: this is a size hint, and refusing bad
            // bytes is left to the real read.
            return count;
        }
        for (size_t i = 0; i < tagSize; ++i) {
            if (p[i] != tag[i]) {
                return count;
            }
        }
        p += tagSize;
    }
}

// Leaves the message table as the single new value when decoded, and the stack as it was for the
// other outcomes.
LuaWireDecoder::Outcome LuaWireDecoder::Push(const pb::Descriptor& type, std::string_view bytes) {
    const ProtoTypePlan* plan = nullptr;
    const Outcome outcome = Decode(type, bytes, plan);
    if (outcome == Outcome::Decoded) {
        lua_remove(L_, -2);
    }
    return outcome;
}

// Read into a new table first, so that refused bytes leave the caller's table as it was.
LuaWireDecoder::Outcome LuaWireDecoder::Fill(int tableIndex, const pb::Descriptor& type,
                                             std::string_view bytes) {
    // Decode leaves two values on the stack, so a relative index has to be resolved beforehand.
    tableIndex = lua_absindex(L_, tableIndex);
    const ProtoTypePlan* plan = nullptr;
    const Outcome outcome = Decode(type, bytes, plan);
    if (outcome == Outcome::Decoded) {
        texts_ = lua_absindex(L_, -2);
        CopyInto(tableIndex, lua_gettop(L_), *plan);
        lua_pop(L_, 2);
    }
    return outcome;
}

// Shared by Push and Fill. On Decoded the stack holds two more values, the texts list and the
// message table above it; on the other outcomes it is cut back to top. The plan is handed out
// because Fill needs it for the copy.
LuaWireDecoder::Outcome LuaWireDecoder::Decode(const pb::Descriptor& type, std::string_view bytes,
                                               const ProtoTypePlan*& plan) {
    EnsureStack(8);
    const int top = lua_gettop(L_);
    ProtoTypePlans& plans = LuaProtobuf::PoolOf(L_).Plans();
    plan = &plans.PlanFor(type);
    texts_ = LuaProtoNames::Push(L_, plans);
    // Checked before a byte is read, so the caller can turn to reflection with nothing half built.
    if (!plan->decodesDirectly) {
        lua_settop(L_, top);
        return Outcome::NeedsReflection;
    }
    // These members outlive a call, and a decode that threw leaves them as they stood at that
    // moment, so they start afresh here.
    depthLeft_ = kDepthLimit;
    stackRoom_ = 0;
    seen_.clear();
    lua_createtable(L_, 0, static_cast<int>(plan->fields.size()));
    try {
        ReadMessage(*plan, bytes.data(), bytes.data() + bytes.size(), lua_gettop(L_), false);
    } catch (const MalformedBytes&) {
        // Bad bytes are an expected result and become Malformed; other exceptions, such as the one
        // from EnsureStack, go on to the caller. Both paths first drop the partly filled tables.
        lua_settop(L_, top);
        return Outcome::Malformed;
    } catch (...) {
        lua_settop(L_, top);
        throw;
    }
    return Outcome::Decoded;
}

// The table is on top of the stack; between fields the stack ends below the level's base.
void LuaWireDecoder::ReadMessage(const ProtoTypePlan& plan, const char* p, const char* end, int table,
                                 bool merging) {
    // stackRoom_ is the index up to which slots are known to be reserved. With the table at 10 it
    // becomes 42, and nested tables need no new call until one sits above 34.
    if (table + kStackPerLevel > stackRoom_) {
        EnsureStack(kStackReserve);
        stackRoom_ = table + kStackReserve;
    }
    Level level;
    level.table = table;
    level.merging = merging;
    // In a merge all fields count as seen, because an earlier occurrence may have set them; the
    // readers then look in the table instead of taking the field as new.
    level.seenBits = merging ? ~uint64_t{0} : 0;
    // seen_ is one vector used as a stack: a level takes flags from its end for fields past
    // kNarrowFields and gives them back on leaving. The level keeps an offset and not a pointer,
    // since a nested resize may move the storage.
    level.seenBase = seen_.size();
    if (plan.fields.size() > static_cast<size_t>(kNarrowFields)) {
        seen_.resize(level.seenBase + plan.fields.size() - static_cast<size_t>(kNarrowFields),
                     merging ? 1 : 0);
    }
    level.base = table + 1;
    if (plan.hasContainers) {
        // The nil holds the place of the list or map being filled. With the table at 5, the
        // container is slot 6 and base becomes 7; without containers base is 6.
        lua_pushnil(L_);
        level.container = level.base++;
    }
    while (p < end) {
        // RunLength compares later tags with these bytes. A nested message overwrites the member,
        // so it has to be used before the field's value is read.
        tagStart_ = p;
        const uint32_t tag = ReadTag(p, end);
        // The low three bits of a tag are the wire type and the rest is the field number: 0x12 is
        // field 2, length-delimited.
        const int slot = plan.Find(tag >> 3);
        if (slot >= 0) {
            const ProtoFieldPlan& field = plan.fields[static_cast<size_t>(slot)];
            const int wireType = static_cast<int>(tag & 7);
            if (wireType == static_cast<int>(field.wireType)) {
                // The shortest path: name, value, store, without the shape and oneof checks of
                // ReadKnownField. A later occurrence overwrites the earlier one.
                if (field.plainScalar) {
                    lua_rawgeti(L_, texts_, field.nameSlot);
                    PushScalar(field, p, end);
                    lua_rawset(L_, table);
                    MarkSeen(level, slot);
                } else {
                    ReadKnownField(level, plan, slot, p, end);
                }
                continue;
            }
            // A packable list may come packed or element by element, and both forms fill the same
            // list. A known field with some other wire type falls through and is treated as
            // unknown.
            if (wireType == kLengthDelimited && field.packable) {
                ReadPacked(level, field, slot, p, end);
                continue;
            }
        }
        ReadUnknown(tag, p, end, &level.unknown);
    }
    // Defaults depend on the seen flags, so this comes before seen_ shrinks. Cutting the stack
    // then drops the container slot and leaves the table on top for the caller.
    FinishLevel(level, plan);
    lua_settop(L_, table);
    if (plan.fields.size() > static_cast<size_t>(kNarrowFields)) {
        seen_.resize(level.seenBase);
    }
}

void LuaWireDecoder::ReadKnownField(Level& level, const ProtoTypePlan& plan, int slot, const char*& p,
                                    const char* end) {
    const ProtoFieldPlan& field = plan.fields[static_cast<size_t>(slot)];
    switch (field.shape) {
        case Shape::kSingular:
            ReadSingular(level, plan, slot, p, end);
            return;
        case Shape::kRepeated:
        case Shape::kPacked:
            ReadListElement(level, field, slot, p, end);
            return;
        case Shape::kMap:
            ReadMapField(level, field, slot, p, end);
            return;
    }
}

// A message, or a member of a oneof.
void LuaWireDecoder::ReadSingular(Level& level, const ProtoTypePlan& plan, int slot, const char*& p,
                                  const char* end) {
    const ProtoFieldPlan& field = plan.fields[static_cast<size_t>(slot)];
    if (field.oneof >= 0) {
        // Done before the value is read, so the earlier member goes whatever kind this one has. A
        // message member that occurs twice is not its own sibling and still merges.
        ClearOneofSiblings(level, plan, slot);
    }
    if (field.kind == Kind::kMessage) {
        ReadSingularMessage(level, field, slot, p, end);
        return;
    }
    lua_rawgeti(L_, texts_, field.nameSlot);
    PushScalar(field, p, end);
    lua_rawset(L_, level.table);
    MarkSeen(level, slot);
}

void LuaWireDecoder::ReadListElement(Level& level, const ProtoFieldPlan& field, int slot, const char*& p,
                                     const char* end) {
    // Has to come before the element is read, because the size estimate uses tagStart_, which a
    // nested message changes.
    SelectContainer(level, field, slot, -1, p, end);
    if (field.kind == Kind::kMessage) {
        lua_createtable(L_, 0, static_cast<int>(field.message->fields.size()));
        ReadNested(*field.message, p, end, level.base, false);
    } else {
        PushScalar(field, p, end);
    }
    // count goes on from the list's present length, so a merged message appends its elements.
    lua_rawseti(L_, level.container, ++level.count);
}

void LuaWireDecoder::ReadMapField(Level& level, const ProtoFieldPlan& field, int slot, const char*& p,
                                  const char* end) {
    SelectContainer(level, field, slot, -1, p, end);
    const size_t size = ReadSize(p, end);
    // An entry is a message of its own on the wire and costs a level; a message value costs
    // another in ReadNested. The step is undone just on success, as Decode resets the counter.
    if (--depthLeft_ < 0) {
        throw MalformedBytes{};
    }
    // When the plain form declines it has pushed nothing, and the entry is read again from its
    // start.
    if (!ReadPlainMapEntry(*field.message, p, p + size, level.base)) {
        ReadMapEntry(*field.message, p, p + size, level.base);
    }
    ++depthLeft_;
    p += size;
    lua_rawset(L_, level.container);
}

// A message field that occurs again is merged into what the first occurrence gave.
void LuaWireDecoder::ReadSingularMessage(Level& level, const ProtoFieldPlan& field, int slot, const char*& p,
                                         const char* end) {
    // The field name lies at base and the message table at base + 1, the index passed on in both
    // cases.
    lua_rawgeti(L_, texts_, field.nameSlot);
    if (IsSeen(level, slot)) {
        lua_pushvalue(L_, -1);
        if (lua_rawget(L_, level.table) == LUA_TTABLE) {
            ReadNested(*field.message, p, end, level.base + 1, true);
            // The table was extended in place and already belongs to its parent, so nothing is
            // stored; name and table are dropped.
            lua_pop(L_, 2);
            return;
        }
        // Marked seen but absent, as can happen in a merge: treated as a first occurrence.
        lua_pop(L_, 1);
    }
    lua_createtable(L_, 0, static_cast<int>(field.message->fields.size()));
    ReadNested(*field.message, p, end, level.base + 1, false);
    lua_rawset(L_, level.table);
    MarkSeen(level, slot);
}

void LuaWireDecoder::ReadNested(const ProtoTypePlan& plan, const char*& p, const char* end, int tableIndex,
                                bool merging) {
    const size_t size = ReadSize(p, end);
    if (--depthLeft_ < 0) {
        throw MalformedBytes{};
    }
    ReadMessage(plan, p, p + size, tableIndex, merging);
    ++depthLeft_;
    p += size;
}

void LuaWireDecoder::ReadPacked(Level& level, const ProtoFieldPlan& field, int slot, const char*& p,
                                const char* end) {
    const size_t size = ReadSize(p, end);
    const char* run = p;
    const char* runEnd = p + size;
    int count = 0;
    // Counting first gives a new list its full size. Fixed-width values are counted by division,
    // 12 bytes of fixed32 being 3 elements, and a remainder means a value was cut off; varints
    // have to be counted through.
    if (static_cast<int>(field.wireType) == kFixed32 || static_cast<int>(field.wireType) == kFixed64) {
        const size_t width = static_cast<int>(field.wireType) == kFixed32 ? 4 : 8;
        if (size % width != 0) {
            throw MalformedBytes{};
        }
        count = static_cast<int>(size / width);
    } else {
        count = CountVarints(run, runEnd);
    }
    // Called for an empty run too, so the field then holds an empty list and counts as seen.
    SelectContainer(level, field, slot, count, p, end);
    while (run < runEnd) {
        // The limit is runEnd and not end, so a cut-off last element cannot take bytes from the
        // next field.
        PushScalar(field, run, runEnd);
        lua_rawseti(L_, level.container, ++level.count);
    }
    p = runEnd;
}

// An entry in another form than the plain one, still mostly holding its key and its value once each:
// both are found first and then pushed. The entry's own unknown fields and wrongly typed members are read
// (they can still be refused) and dropped, as a map keeps only keys and values. A missing key or value reads
// as its default.
void LuaWireDecoder::ReadMapEntry(const ProtoTypePlan& entry, const char* p, const char* end, int base) {
    const char* keyAt = nullptr;
    const char* valueAt = nullptr;
    // This pass notes where key and value begin and pushes nothing, so the switch to
    // ReadRepeatedMapEntry needs no cleanup.
    for (const char* q = p; q < end;) {
        const uint32_t tag = ReadTag(q, end);
        const int slot = entry.Find(tag >> 3);
        if (slot >= 0 &&
            static_cast<int>(tag & 7) == static_cast<int>(entry.fields[static_cast<size_t>(slot)].wireType)) {
            const char*& at = slot == entry.mapKeySlot ? keyAt : valueAt;
            if (at != nullptr) {
                ReadRepeatedMapEntry(entry, p, end, base);
                return;
            }
            at = q;
            if (!SkipValue(static_cast<int>(tag & 7), q, end)) {
                throw MalformedBytes{};
            }
            continue;
        }
        ReadUnknown(tag, q, end, nullptr);
    }
    const ProtoFieldPlan& keyField = entry.fields[static_cast<size_t>(entry.mapKeySlot)];
    const ProtoFieldPlan& valueField = entry.fields[static_cast<size_t>(entry.mapValueSlot)];
    if (keyAt != nullptr) {
        // The key is pushed first whatever the order on the wire, since the caller stores the pair
        // with lua_rawset.
        PushScalar(keyField, keyAt, end);
    } else {
        PushDefault(keyField);
    }
    if (valueAt == nullptr) {
        PushDefault(valueField);
    } else if (valueField.kind == Kind::kMessage) {
        lua_createtable(L_, 0, static_cast<int>(valueField.message->fields.size()));
        ReadNested(*valueField.message, valueAt, end, base + 1, false);
    } else {
        PushScalar(valueField, valueAt, end);
    }
}

// The form writers give: the key's tag and key, then the value's tag and value, nothing else. Pushes
// both and returns true, or pushes nothing and returns false for any other form.
bool LuaWireDecoder::ReadPlainMapEntry(const ProtoTypePlan& entry, const char* p, const char* end, int base) {
    // For a map<string, int32>, the bytes 0A 01 61 10 05 are key "a" and value 5. An entry without
    // a value, 0A 01 61, fails the second tag check, and its key is popped again.
    if (end - p < 2 || static_cast<uint8_t>(*p) != entry.mapKeyTag) {
        return false;
    }
    ++p;
    PushScalar(entry.fields[static_cast<size_t>(entry.mapKeySlot)], p, end);
    if (p >= end || static_cast<uint8_t>(*p) != entry.mapValueTag) {
        lua_pop(L_, 1);
        return false;
    }
    ++p;
    const ProtoFieldPlan& valueField = entry.fields[static_cast<size_t>(entry.mapValueSlot)];
    if (valueField.kind == Kind::kMessage) {
        lua_createtable(L_, 0, static_cast<int>(valueField.message->fields.size()));
        ReadNested(*valueField.message, p, end, base + 1, false);
    } else {
        PushScalar(valueField, p, end);
    }
    // Bytes left over mean a repeated member or an unknown field, so both values go and the slower
    // path decides.
    if (p != end) {
        lua_pop(L_, 2);
        return false;
    }
    return true;
}

// An entry that repeats its key or value: each occurrence read in turn, the last key and value winning,
// a message value merged.
void LuaWireDecoder::ReadRepeatedMapEntry(const ProtoTypePlan& entry, const char* p, const char* end,
                                          int base) {
    const int key = base;
    const int value = base + 1;
    // Two nils hold the places of key and value. Nil can mark them as unread because PushScalar
    // does not push it: false, 0 and empty texts stay distinct.
    lua_pushnil(L_);
    lua_pushnil(L_);
    while (p < end) {
        const uint32_t tag = ReadTag(p, end);
        const int slot = entry.Find(tag >> 3);
        if (slot >= 0 &&
            static_cast<int>(tag & 7) == static_cast<int>(entry.fields[static_cast<size_t>(slot)].wireType)) {
            const ProtoFieldPlan& field = entry.fields[static_cast<size_t>(slot)];
            if (field.kind != Kind::kMessage) {
                PushScalar(field, p, end);
                lua_replace(L_, slot == entry.mapKeySlot ? key : value);
            } else if (lua_type(L_, value) == LUA_TTABLE) {
                ReadNested(*field.message, p, end, value, true);
            } else {
                lua_createtable(L_, 0, static_cast<int>(field.message->fields.size()));
                ReadNested(*field.message, p, end, value + 1, false);
                lua_replace(L_, value);
            }
            continue;
        }
        ReadUnknown(tag, p, end, nullptr);
    }
    if (lua_isnil(L_, key)) {
        PushDefault(entry.fields[static_cast<size_t>(entry.mapKeySlot)]);
        lua_replace(L_, key);
    }
    if (lua_isnil(L_, value)) {
        PushDefault(entry.fields[static_cast<size_t>(entry.mapValueSlot)]);
        lua_replace(L_, value);
    }
}

// Repeated fields of one kind mostly come in runs, so the list stays on the stack until another
// repeated field comes.
void LuaWireDecoder::SelectContainer(Level& level, const ProtoFieldPlan& field, int slot, int packedCount,
                                     const char* p, const char* end) {
    if (level.containerSlot == slot) {
        return;
    }
    lua_rawgeti(L_, texts_, field.nameSlot);
    // Either the field comes back after another container was selected, or the message is being
    // merged. Its table is fetched and filling goes on; for a list, count takes up at the present
    // length.
    if (IsSeen(level, slot)) {
        lua_pushvalue(L_, -1);
        if (lua_rawget(L_, level.table) == LUA_TTABLE) {
            lua_remove(L_, -2);
            level.count = static_cast<lua_Integer>(lua_rawlen(L_, -1));
            lua_replace(L_, level.container);
            level.containerSlot = slot;
            return;
        }
        lua_pop(L_, 1);
    }
    // The scan ahead runs only when a new table is made, so lists that alternate on the wire do
    // not cause a rescan at each switch.
    const int sizeHint = packedCount >= 0 ? packedCount : RunLength(static_cast<int>(field.wireType), p, end);
    if (field.shape == Shape::kMap) {
        lua_createtable(L_, 0, sizeHint);
    } else {
        lua_createtable(L_, sizeHint, 0);
    }
    // The stack holds name, table, table. The rotation makes it table, name, table, so lua_rawset
    // stores the table under its name and the one left over moves into the container slot.
    lua_pushvalue(L_, -1);
    lua_rotate(L_, -3, 1);
    lua_rawset(L_, level.table);
    lua_replace(L_, level.container);
    level.containerSlot = slot;
    level.count = 0;
    MarkSeen(level, slot);
}

// Setting one member of a oneof clears the others, as the runtime does.
void LuaWireDecoder::ClearOneofSiblings(Level& level, const ProtoTypePlan& plan, int slot) {
    const ProtoFieldPlan& field = plan.fields[static_cast<size_t>(slot)];
    for (const int member : plan.oneofs[static_cast<size_t>(field.oneof)]) {
        // In a merge the siblings start as seen, so those the table lacks are set to nil too,
        // which changes nothing.
        if (member == slot || !IsSeen(level, member)) {
            continue;
        }
        lua_rawgeti(L_, texts_, plan.fields[static_cast<size_t>(member)].nameSlot);
        lua_pushnil(L_);
        lua_rawset(L_, level.table);
        ClearSeen(level, member);
    }
}

// A table an earlier occurrence filled already has every default.
void LuaWireDecoder::FinishLevel(Level& level, const ProtoTypePlan& plan) {
    if (!level.merging) {
        // Visits the set bits from the lowest up; missing & (missing - 1) removes the one just
        // handled. narrowDefaults 1011 with seenBits 0010 leaves 1001, so slots 0 and 3 get their
        // defaults.
        for (uint64_t missing = plan.narrowDefaults & ~level.seenBits; missing != 0; missing &= missing - 1) {
            PushDefaultMember(level, plan.fields[static_cast<size_t>(std::countr_zero(missing))]);
        }
        for (size_t i = plan.firstWideDefault; i < plan.defaultSlots.size(); ++i) {
            const int slot = plan.defaultSlots[i];
            if (!IsSeen(level, slot)) {
                PushDefaultMember(level, plan.fields[static_cast<size_t>(slot)]);
            }
        }
    }
    if (!level.unknown.empty()) {
        KeepUnknownFields(level);
    }
}

// A merged message keeps the unknown fields of every occurrence, in order.
void LuaWireDecoder::KeepUnknownFields(Level& level) {
    LuaProtoUnknownFields::PushKey(L_);
    if (level.merging) {
        lua_pushvalue(L_, -1);
        if (lua_rawget(L_, level.table) == LUA_TSTRING) {
            lua_pushlstring(L_, level.unknown.data(), level.unknown.size());
            // The bytes kept earlier lie below the new ones, so the joined text is in order of
            // arrival.
            lua_concat(L_, 2);
        } else {
            lua_pop(L_, 1);
            lua_pushlstring(L_, level.unknown.data(), level.unknown.size());
        }
    } else {
        lua_pushlstring(L_, level.unknown.data(), level.unknown.size());
    }
    lua_rawset(L_, level.table);
}

// Unknown fields are kept as the runtime writes them back: minimal varints and tags, groups with
// their contents read the same way.
void LuaWireDecoder::ReadUnknown(uint32_t tag, const char*& p, const char* end, std::string* out) {
    const uint32_t number = tag >> 3;
    if (number == 0) {
        throw MalformedBytes{};
    }
    switch (tag & 7) {
        case kVarint: {
            const uint64_t value = ReadVarint(p, end);
            if (out != nullptr) {
                // Written from the decoded value, so an overlong 81 00 is kept as 01.
                AppendTag(*out, number, kVarint);
                AppendVarint(*out, value);
            }
            return;
        }
        case kFixed64:
        case kFixed32: {
            const size_t width = (tag & 7) == kFixed64 ? 8 : 4;
            if (static_cast<size_t>(end - p) < width) {
                throw MalformedBytes{};
            }
            if (out != nullptr) {
                AppendTag(*out, number, static_cast<int>(tag & 7));
                out->append(p, width);
            }
            p += width;
            return;
        }
        case kLengthDelimited: {
            const size_t size = ReadSize(p, end);
            if (out != nullptr) {
                AppendTag(*out, number, kLengthDelimited);
                AppendVarint(*out, size);
                out->append(p, size);
            }
            p += size;
            return;
        }
        case kStartGroup: {
            if (--depthLeft_ < 0) {
                throw MalformedBytes{};
            }
            if (out != nullptr) {
                AppendTag(*out, number, kStartGroup);
            }
            for (;;) {
                if (p >= end) {
                    throw MalformedBytes{};
                }
                const uint32_t inner = ReadTag(p, end);
                if ((inner & 7) == kEndGroup) {
                    // A start tag has wire type 3 and its end tag 4 with the same field number,
                    // hence tag + 1: group 5 opens with 43 and closes with 44.
                    if (inner != tag + 1) {
                        throw MalformedBytes{};
                    }
                    break;
                }
                // Members go to the same output, between the group's two tags; a nested group
                // recurses and uses up another level.
                ReadUnknown(inner, p, end, out);
            }
            if (out != nullptr) {
                AppendTag(*out, number, kEndGroup);
            }
            ++depthLeft_;
            return;
        }
        default:
            // An end tag without its start, or a wire type that protobuf does not define.
            throw MalformedBytes{};
    }
}

void LuaWireDecoder::PushScalar(const ProtoFieldPlan& field, const char*& p, const char* end) {
    switch (field.kind) {
        case Kind::kInt32:
            // A negative int32 is written as a ten-byte varint of 64 bits; keeping the low 32
            // gives back the number, such as -1.
            lua_pushinteger(L_, static_cast<int32_t>(ReadVarint(p, end)));
            return;
        case Kind::kInt64:
        case Kind::kUInt64:
            // Lua integers are signed 64-bit, so a uint64 from 2^63 up shows as negative:
            // 18446744073709551615 becomes -1 with the same bits.
            lua_pushinteger(L_, static_cast<lua_Integer>(ReadVarint(p, end)));
            return;
        case Kind::kUInt32:
            lua_pushinteger(L_, static_cast<uint32_t>(ReadVarint(p, end)));
            return;
        case Kind::kSInt32:
            // Zigzag keeps small magnitudes short: 3 stands for -2 and 4 for 2.
            lua_pushinteger(L_, WireFormatLite::ZigZagDecode32(static_cast<uint32_t>(ReadVarint(p, end))));
            return;
        case Kind::kSInt64:
            lua_pushinteger(L_, WireFormatLite::ZigZagDecode64(ReadVarint(p, end)));
            return;
        case Kind::kFixed32:
            lua_pushinteger(L_, ReadFixed<uint32_t>(p, end));
            return;
        case Kind::kSFixed32:
            lua_pushinteger(L_, ReadFixed<int32_t>(p, end));
            return;
        case Kind::kFixed64:
        case Kind::kSFixed64:
            lua_pushinteger(L_, ReadFixed<int64_t>(p, end));
            return;
        case Kind::kFloat:
            lua_pushnumber(L_, static_cast<lua_Number>(ReadFixed<float>(p, end)));
            return;
        case Kind::kDouble:
            lua_pushnumber(L_, ReadFixed<double>(p, end));
            return;
        case Kind::kBool:
            lua_pushboolean(L_, ReadVarint(p, end) != 0 ? 1 : 0);
            return;
        case Kind::kEnum:
        case Kind::kClosedEnum:
            PushEnum(*field.enumPlan, static_cast<int32_t>(ReadVarint(p, end)));
            return;
        case Kind::kText:
        case Kind::kBytes:
            PushText(field, p, end);
            return;
        case Kind::kMessage:
            throw MalformedBytes{};
    }
}

// String fields are checked with the runtime's own check, which also logs what it refuses.
void LuaWireDecoder::PushText(const ProtoFieldPlan& field, const char*& p, const char* end) {
    const size_t size = ReadSize(p, end);
    if (field.kind == Kind::kText &&
        !WireFormatLite::VerifyUtf8String(p, static_cast<int>(size), WireFormatLite::PARSE,
                                          field.field->full_name().c_str())) {
        throw MalformedBytes{};
    }
    // Lua makes its own copy, so the table does not depend on the input buffer.
    lua_pushlstring(L_, p, size);
    p += size;
}

void LuaWireDecoder::PushEnum(const ProtoEnumPlan& type, int32_t number) {
    const int key = type.NameSlot(number);
    // A key of 0 means the number has no name. The number itself is then pushed, so scripts may
    // meet a string or an integer in an enum field.
    if (key != 0) {
        lua_rawgeti(L_, texts_, key);
    } else {
        lua_pushinteger(L_, number);
    }
}

void LuaWireDecoder::PushDefaultMember(Level& level, const ProtoFieldPlan& field) {
    lua_rawgeti(L_, texts_, field.nameSlot);
    PushDefault(field);
    lua_rawset(L_, level.table);
}

void LuaWireDecoder::PushDefault(const ProtoFieldPlan& field) {
    if (field.shape != Shape::kSingular) {
        // Made new each time, since a shared empty table would carry what a script adds to one
        // message into others.
        lua_createtable(L_, 0, 0);
        return;
    }
    switch (field.kind) {
        case Kind::kFloat:
        case Kind::kDouble:
            lua_pushnumber(L_, 0.0);
            return;
        case Kind::kBool:
            lua_pushboolean(L_, 0);
            return;
        case Kind::kEnum:
            PushEnum(*field.enumPlan, 0);
            return;
        case Kind::kText:
        case Kind::kBytes:
            lua_pushliteral(L_, "");
            return;
        case Kind::kMessage:
            PushDefaultMessage(*field.message);
            return;
        default:
            lua_pushinteger(L_, 0);
            return;
    }
}

// The table of a message with nothing set: only its defaults.
void LuaWireDecoder::PushDefaultMessage(const ProtoTypePlan& plan) {
    EnsureStack(4);
    lua_createtable(L_, 0, static_cast<int>(plan.fields.size()));
    for (const int slot : plan.defaultSlots) {
        const ProtoFieldPlan& field = plan.fields[static_cast<size_t>(slot)];
        lua_rawgeti(L_, texts_, field.nameSlot);
        PushDefault(field);
        lua_rawset(L_, -3);
    }
}

// Gives Fill a merge of the top level: a field the bytes set replaces the caller's value, while a
// default just fills a gap. For an int32 hp missing from the bytes, { hp = 5 } keeps 5 and an
// empty table gets 0. Lists, maps and nested messages are replaced as whole tables, not joined.
void LuaWireDecoder::CopyInto(int target, int fresh, const ProtoTypePlan& plan) {
    EnsureStack(6);
    for (const ProtoFieldPlan& field : plan.fields) {
        lua_rawgeti(L_, texts_, field.nameSlot);
        lua_pushvalue(L_, -1);
        lua_rawget(L_, fresh);
        if (IsCarried(field, lua_gettop(L_))) {
            lua_rawset(L_, target);
            continue;
        }
        // Not set and without a default to show, so the caller's member stays as it is.
        if (field.omittedWhenAbsent) {
            lua_pop(L_, 2);
            continue;
        }
        lua_pushvalue(L_, -2);
        // The stack holds name, default and the target's own value; a value that is already there
        // wins over the default.
        if (lua_rawget(L_, target) != LUA_TNIL) {
            lua_pop(L_, 3);
            continue;
        }
        lua_pop(L_, 1);
        lua_rawset(L_, target);
    }
    LuaProtoUnknownFields::PushKey(L_);
    lua_pushvalue(L_, -1);
    if (lua_rawget(L_, fresh) == LUA_TSTRING) {
        // Unknown bytes from this input replace those the target held; without new ones the old
        // stay.
        lua_rawset(L_, target);
    } else {
        lua_pop(L_, 2);
    }
}

// What the runtime calls a set field: a present message or tracked scalar, a list or map with
// entries, an implicit-presence scalar away from zero (a float -0.0 counts as set).
bool LuaWireDecoder::IsCarried(const ProtoFieldPlan& field, int valueIndex) {
    if (lua_isnil(L_, valueIndex)) {
        return false;
    }
    if (field.IsList()) {
        return lua_rawlen(L_, valueIndex) > 0;
    }
    if (field.shape == Shape::kMap) {
        // One step of lua_next tells whether the map is empty. It pops the nil and pushes nothing
        // if so, and otherwise leaves a key and a value to pop.
        lua_pushnil(L_);
        if (lua_next(L_, valueIndex) == 0) {
            return false;
        }
        lua_pop(L_, 2);
        return true;
    }
    if (field.omittedWhenAbsent) {
        return true;
    }
    switch (field.kind) {
        case Kind::kFloat:
        case Kind::kDouble: {
            const lua_Number number = lua_tonumber(L_, valueIndex);
            // Compared by bits, because -0.0 == 0.0 holds and would hide the sign. Widening a
            // float to double keeps the sign, so this serves both kinds.
            uint64_t bits = 0;
            std::memcpy(&bits, &number, sizeof bits);
            return bits != 0;
        }
        case Kind::kBool:
            return lua_toboolean(L_, valueIndex) != 0;
        case Kind::kText:
        case Kind::kBytes:
            return lua_rawlen(L_, valueIndex) > 0;
        case Kind::kEnum: {
            // A number here means the enum value had no name; a name is compared with what 0 reads
            // as.
            if (lua_type(L_, valueIndex) == LUA_TNUMBER) {
                return lua_tointeger(L_, valueIndex) != 0;
            }
            PushEnum(*field.enumPlan, 0);
            const bool isDefault = lua_rawequal(L_, -1, valueIndex) != 0;
            lua_pop(L_, 1);
            return !isDefault;
        }
        default:
            return lua_tointeger(L_, valueIndex) != 0;
    }
}

// lua_checkstack reports failure where luaL_checkstack would raise a Lua error; the exception
// thrown instead lets Decode restore the stack when it comes from within the read.
void LuaWireDecoder::EnsureStack(int slots) {
    if (!lua_checkstack(L_, slots)) {
        throw LuaMessageDecodeError("message nesting is too deep for the Lua stack");
    }
}

}  // namespace slg::platform
