// LuaWireEncoder: writes the wire form of a message straight from a Lua table, driven by descriptors.
#include "platform/lua/LuaWireEncoder.h"

#include "platform/lua/LuaJsonValues.h"
#include "platform/lua/LuaProtoUnknownFields.h"

#include <google/protobuf/unknown_field_set.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

// Nil and the JSON null sentinel both mean "not set".
bool IsAbsentValue(lua_State* L, int index, int luaType) {
    // The caller passes the type it already has from the read, so IsNull is asked only about light
    // userdata.
    return luaType == LUA_TNIL || (luaType == LUA_TLIGHTUSERDATA && LuaJsonValues::IsNull(L, index));
}

// ASCII is valid UTF-8 whatever the field; anything else goes through the full check.
bool IsAscii(const char* text, size_t length) {
    // Tests eight bytes at a time: the mask picks the top bit of each byte, and one set bit means
    // a non-ASCII byte. memcpy is used because the text need not be aligned for a 64-bit read. A
    // 19-byte text takes two words here and leaves three bytes for the loop below; an empty text
    // counts as ASCII.
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, text + i, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) {
            return false;
        }
    }
    for (; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0x80) != 0) {
            return false;
        }
    }
    return true;
}

// Folds the sign into the lowest bit so that small negative numbers get short varints: 0, -1, 1,
// -2 become 0, 1, 2, 3. For -1 the shift gives 0xFFFFFFFE, the sign mask is 0xFFFFFFFF, and their
// XOR is 1. The work stays in 32 bits, so the upper half of the result is zero.
uint64_t ZigZag32(int32_t value) {
    return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
}

uint64_t ZigZag64(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

// The wire bits of a Lua integer for an integer or enum kind, when it is in the field's range.
bool IntegerBits(ProtoValueKind kind, lua_Integer value, uint64_t& bits) {
    // Some cases below fill bits even when they return false, so a caller may use bits only after
    // a true result.
    const bool fits32 = value >= INT32_MIN && value <= INT32_MAX;
    switch (kind) {
        case ProtoValueKind::kInt32:
        case ProtoValueKind::kEnum:
            // The cast sign-extends: -1 becomes 64 one bits, which is a ten-byte varint, as
            // protobuf requires for negative int32 and enum values. For a fixed 32-bit field
            // PutBits writes just the low four bytes.
            bits = static_cast<uint64_t>(value);
            return fits32;
        case ProtoValueKind::kSInt32:
            bits = ZigZag32(static_cast<int32_t>(value));
            return fits32;
        case ProtoValueKind::kInt64:
            bits = static_cast<uint64_t>(value);
            return true;
        case ProtoValueKind::kSInt64:
            bits = ZigZag64(value);
            return true;
        case ProtoValueKind::kUInt32:
            bits = static_cast<uint64_t>(value);
            return value >= 0 && value <= static_cast<lua_Integer>(UINT32_MAX);
        case ProtoValueKind::kUInt64:
            // A negative integer stands for the same 64 bits (how a value above 2^63 comes back).
            bits = static_cast<uint64_t>(value);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool LuaWireEncoder::Encode(int tableIndex, const pb::Descriptor& type, std::string& out) {
    // Made absolute first, since the pushes below would shift what a relative index refers to.
    tableIndex = lua_absindex(L_, tableIndex);
    const int top = lua_gettop(L_);
    // No script runs while a table is written (raw access only), so one buffer per thread is enough.
    thread_local std::string buffer;
    // capacity_ is the string's size, not its reserved capacity, so each byte up to it may be
    // written directly. size_ counts the bytes used so far, and starting it at zero reuses what an
    // earlier call allocated.
    buffer_ = &buffer;
    data_ = buffer.data();
    capacity_ = buffer.size();
    size_ = 0;
    stackLimit_ = 0;
    // An earlier call that ended in an exception may have left spans behind, because WriteMap
    // drops its own only on a normal return.
    spans_.clear();
    path_.assign(1, type.full_name());
    try {
        CheckTable(tableIndex, "table");
        // The plan is fetched before PushNames, so that names added while planning this type are
        // in the name table when its fields are read.
        const ProtoTypePlan& plan = pool_.Plans().PlanFor(type);
        PushNames();
        // WriteMessage needs its table on top of the stack, because it expects field values in the
        // slots right above it. The copy also leaves the name table below, out of reach of the
        // settop that ends each message.
        lua_pushvalue(L_, tableIndex);
        WriteMessage(lua_gettop(L_), plan, 0);
    } catch (const NeedsReflection&) {
        // An exception can come from any nesting level with values still stacked, so the stack
        // goes back to its height on entry. Nothing has been appended to out at this point.
        lua_settop(L_, top);
        ReleaseLargeBuffer();
        return false;
    } catch (...) {
        lua_settop(L_, top);
        ReleaseLargeBuffer();
        throw;
    }
    lua_settop(L_, top);
    // The append has to come before the release, which may free the memory data_ points to.
    out.append(data_, size_);
    ReleaseLargeBuffer();
    return true;
}

// One huge message should not hold its memory for the rest of the thread's life.
void LuaWireEncoder::ReleaseLargeBuffer() {
    constexpr size_t kKeptCapacity = size_t{1} << 20;
    if (buffer_->size() > kKeptCapacity) {
        // Swapping with an empty temporary gives the memory back; clearing the string would keep
        // its allocation.
        std::string().swap(*buffer_);
    }
}

// The table sits in the registry under the plans object's address, marked at [0] with its serial.
void LuaWireEncoder::PushNames() {
    const ProtoTypePlans& plans = pool_.Plans();
    const auto serial = static_cast<lua_Integer>(plans.Serial());
    EnsureStack(4);
    // Reuses the registry table only if it is a table and its [0] equals the current serial.
    // Otherwise a new one replaces it, so names stored for another serial under the same address
    // are not read.
    bool fresh = lua_rawgetp(L_, LUA_REGISTRYINDEX, &plans) != LUA_TTABLE;
    if (!fresh) {
        fresh = lua_rawgeti(L_, -1, 0) != LUA_TNUMBER || lua_tointeger(L_, -1) != serial;
        lua_pop(L_, 1);
    }
    if (fresh) {
        lua_pop(L_, 1);
        lua_createtable(L_, static_cast<int>(plans.Names().size()), 1);
        lua_pushinteger(L_, serial);
        lua_rawseti(L_, -2, 0);
        // The registry takes one reference and the copy that stays on the stack serves this call.
        lua_pushvalue(L_, -1);
        lua_rawsetp(L_, LUA_REGISTRYINDEX, &plans);
    }
    names_ = lua_gettop(L_);
    const std::vector<std::string>& names = plans.Names();
    // The raw length does not count [0], so it equals the number of names already stored, and just
    // the new ones are added. With 3 stored and 5 planned, names[3] and names[4] go to Lua indices
    // 4 and 5. Lua index is list position plus one, which leaves 0 free for the serial.
    for (size_t slot = lua_rawlen(L_, names_); slot < names.size(); ++slot) {
        lua_pushlstring(L_, names[slot].data(), names[slot].size());
        lua_rawseti(L_, names_, static_cast<lua_Integer>(slot + 1));
    }
}

// Expects the table at tableIndex to be the top of the stack and leaves it so. Nested messages
// come back here through WriteValue and WriteNestedMessage with depth one higher, so the depth
// check also ends a table that contains itself.
void LuaWireEncoder::WriteMessage(int tableIndex, const ProtoTypePlan& plan, int depth) {
    if (depth >= kMaxDepth) {
        Fail("nesting is too deep");
    }
    if (plan.needsReflection) {
        throw NeedsReflection{};
    }
    // One slot for each field's value, plus spare ones for what is pushed above them, such as a
    // list element or a map's key and value. A nested message reserves its own slots when it
    // starts.
    ReserveStack(tableIndex, static_cast<int>(plan.fields.size()) + 6);
    // Each field's value stays on the stack until the message is done: one pop instead of one a field.
    int valueIndex = tableIndex;
    for (const ProtoFieldPlan& field : plan.fields) {
        // rawgeti pushes the name and rawget replaces it with the value, so each field adds
        // exactly one slot, absent ones included. With the table at index 10, the first three
        // fields land at 11, 12 and 13. That holds only if each writer returns with its value back
        // on top.
        lua_rawgeti(L_, names_, field.nameSlot);
        const int luaType = lua_rawget(L_, tableIndex);
        ++valueIndex;
        if (!IsAbsentValue(L_, valueIndex, luaType)) {
            WriteField(field, valueIndex, luaType, depth);
        }
    }
    WriteUnknownFields(tableIndex);
    lua_settop(L_, tableIndex);
}

// lua_checkstack once for a run of messages: the checked room stays while this call runs.
void LuaWireEncoder::ReserveStack(int top, int slots) {
    // The extra room lets later messages at a similar height skip the check. With top 5, 10 slots
    // and a limit of 0, 74 slots are requested and the limit becomes 79; a message at index 20
    // needing 30 slots then passes without a call.
    if (top + slots > stackLimit_) {
        constexpr int kExtraRoom = 64;
        EnsureStack(slots + kExtraRoom);
        stackLimit_ = top + slots + kExtraRoom;
    }
}

void LuaWireEncoder::WriteField(const ProtoFieldPlan& field, int valueIndex, int luaType, int depth) {
    switch (field.shape) {
        case ProtoFieldShape::kSingular:
            WriteSingular(field, valueIndex, luaType, depth);
            return;
        case ProtoFieldShape::kRepeated:
            WriteRepeated(field, valueIndex, luaType, depth);
            return;
        case ProtoFieldShape::kPacked:
            WritePacked(field, valueIndex, luaType);
            return;
        case ProtoFieldShape::kMap:
            WriteMap(field, valueIndex, luaType, depth);
            return;
    }
}

// Unknown fields go through the same parse and write as on the reflection path, so their bytes
// come out in the same normal form. The looked-up value is popped with the message's values.
void LuaWireEncoder::WriteUnknownFields(int tableIndex) {
    // A message without a string under this key writes nothing here.
    if (lua_rawgetp(L_, tableIndex, LuaProtoUnknownFields::Key()) == LUA_TSTRING) {
        size_t length = 0;
        const char* bytes = lua_tolstring(L_, -1, &length);
        pb::UnknownFieldSet unknown;
        if (!unknown.ParseFromArray(bytes, static_cast<int>(length))) {
            Fail("the kept unknown fields are damaged");
        }
        std::string normal;
        unknown.SerializeToString(&normal);
        PutBytes(normal);
    }
}

void LuaWireEncoder::WriteSingular(const ProtoFieldPlan& field, int valueIndex, int luaType, int depth) {
    switch (field.kind) {
        case ProtoValueKind::kMessage:
            // A message that is present gets its tag even when its table is empty; the body is
            // then a single zero length byte.
            PutTag(field);
            WriteValue(field, valueIndex, luaType, depth);
            return;
        case ProtoValueKind::kText:
        case ProtoValueKind::kBytes: {
            const std::string_view text = TextAt(field, valueIndex, luaType);
            // The value is read before the tag is written, because only the value tells whether
            // the field appears at all. An empty text in a field with presence is still written,
            // as tag and zero length.
            if (text.empty() && !field.hasPresence) {
                return;
            }
            PutTag(field);
            PutVarint(text.size());
            PutBytes(text);
            return;
        }
        default: {
            const uint64_t bits = ScalarBitsAt(field, valueIndex, luaType);
            // An int32 of 0 writes nothing in an implicit-presence field, but tag and zero byte in
            // a field with presence.
            if (bits == 0 && !field.hasPresence) {
                return;
            }
            PutTag(field);
            PutBits(field, bits);
            return;
        }
    }
}

void LuaWireEncoder::WriteValue(const ProtoFieldPlan& field, int valueIndex, int luaType, int depth) {
    switch (field.kind) {
        case ProtoValueKind::kMessage:
            if (luaType != LUA_TTABLE) {
                CheckTable(valueIndex, "table");
            }
            WriteNestedMessage(valueIndex, *field.message, depth + 1);
            return;
        case ProtoValueKind::kText:
        case ProtoValueKind::kBytes: {
            const std::string_view text = TextAt(field, valueIndex, luaType);
            PutVarint(text.size());
            PutBytes(text);
            return;
        }
        default:
            PutBits(field, ScalarBitsAt(field, valueIndex, luaType));
            return;
    }
}

void LuaWireEncoder::WriteRepeated(const ProtoFieldPlan& field, int listIndex, int luaType, int depth) {
    if (luaType != LUA_TTABLE) {
        CheckTable(listIndex, "table (list)");
    }
    const int element = listIndex + 1;
    // Only indices 1 to the raw length are written; other keys in the table are ignored.
    const auto length = static_cast<lua_Integer>(lua_rawlen(L_, listIndex));
    for (lua_Integer i = 1; i <= length; ++i) {
        const int elementType = lua_rawgeti(L_, listIndex, i);
        // The wire form has no way to mark a gap in a list, so a nil or null element is refused
        // rather than skipped, which would shift the later ones.
        if (IsAbsentValue(L_, element, elementType)) {
            Fail("list element missing");
        }
        PutTag(field);
        WriteValue(field, element, elementType, depth);
        // Drops the element so that the next one lands in the same slot.
        lua_settop(L_, listIndex);
    }
}

void LuaWireEncoder::WritePacked(const ProtoFieldPlan& field, int listIndex, int luaType) {
    if (luaType != LUA_TTABLE) {
        CheckTable(listIndex, "table (list)");
    }
    const auto length = static_cast<lua_Integer>(lua_rawlen(L_, listIndex));
    // Leaves before the tag, so an empty list produces no bytes instead of a packed field of
    // length zero.
    if (length == 0) {
        return;
    }
    const int element = listIndex + 1;
    PutTag(field);
    // The byte length is not known until the varints are written, so one byte is held open and
    // CloseLength fills it in.
    const size_t start = OpenLength();
    for (lua_Integer i = 1; i <= length; ++i) {
        const int elementType = lua_rawgeti(L_, listIndex, i);
        if (IsAbsentValue(L_, element, elementType)) {
            Fail("list element missing");
        }
        PutBits(field, ScalarBitsAt(field, element, elementType));
        lua_settop(L_, listIndex);
    }
    CloseLength(start);
}

// Entries go out ordered by key (the runtime's deterministic form), each with its key and value
// written even at their defaults. A table walk often meets the keys in order already (integer keys
// in the array part), and then nothing is moved. Keys that need converting (a number for a text
// key) are left to the reflection path, which also settles keys that collide once converted.
void LuaWireEncoder::WriteMap(const ProtoFieldPlan& field, int mapIndex, int luaType, int depth) {
    if (luaType != LUA_TTABLE) {
        CheckTable(mapIndex, "table (map)");
    }
    // Plan fields are in number order, so a map entry's key (field 1) comes first and its value
    // (field 2) second.
    const ProtoFieldPlan& keyField = field.message->fields[0];
    const int key = mapIndex + 1;
    const int value = mapIndex + 2;
    // Maps nest through message values and share spans_. This map's entries start at firstSpan,
    // and an inner map cuts the list back to its own start before the outer entry is pushed, so
    // each map's spans stay together.
    const size_t first = size_;
    const size_t firstSpan = spans_.size();
    bool ordered = true;
    lua_pushnil(L_);
    // lua_next needs the previous key unchanged on top of the stack, so settop(key) below removes
    // just the value. After the last entry it pops the key, leaving the map on top as WriteMessage
    // expects.
    while (lua_next(L_, mapIndex) != 0) {
        const int keyType = lua_type(L_, key);
        MapEntrySpan entry = MapKeyOrder(keyField, key, keyType);
        // The first entry of this map has nothing to be compared with; the span below it, if there
        // is one, belongs to an enclosing map. Text keys differ in text, while number and boolean
        // keys have empty text and are decided by number.
        if (spans_.size() > firstSpan) {
            const MapEntrySpan& last = spans_.back();
            ordered =
                ordered && (last.text != entry.text ? last.text < entry.text : last.number < entry.number);
        }
        entry.offset = size_;
        WriteMapEntry(field, entry, keyType, lua_type(L_, value), depth);
        // Measured after WriteMapEntry has closed its length prefix, since widening that prefix
        // moves the entry's end. Entries before this one lie ahead of the moved bytes, so their
        // offsets still hold.
        entry.size = size_ - entry.offset;
        spans_.push_back(entry);
        lua_settop(L_, key);
    }
    if (!ordered) {
        OrderMapEntries(firstSpan, first);
    }
    spans_.resize(firstSpan);
}

LuaWireEncoder::MapEntrySpan LuaWireEncoder::MapKeyOrder(const ProtoFieldPlan& keyField, int keyIndex,
                                                         int luaKeyType) {
    MapEntrySpan entry;
    entry.keyIndex = keyIndex;
    switch (keyField.kind) {
        case ProtoValueKind::kText:
        case ProtoValueKind::kBytes:
            // The type check comes first because lua_tolstring turns a number into a string in
            // place, which would break the lua_next walk. The view points into Lua's own string,
            // which stays alive as long as the table holds the key.
            if (luaKeyType == LUA_TSTRING) {
                size_t length = 0;
                const char* text = lua_tolstring(L_, keyIndex, &length);
                entry.text = std::string_view(text, length);
                return entry;
            }
            break;
        case ProtoValueKind::kBool:
            if (luaKeyType == LUA_TBOOLEAN) {
                entry.number = lua_toboolean(L_, keyIndex) ? 1 : 0;
                return entry;
            }
            break;
        default: {
            int isInteger = 0;
            const lua_Integer key = luaKeyType == LUA_TNUMBER ? lua_tointegerx(L_, keyIndex, &isInteger) : 0;
            if (isInteger) {
                // With the top bit flipped, -1 becomes 0x7FFFFFFFFFFFFFFF and 0 becomes
                // 0x8000000000000000, so -1 sorts before 0 as unsigned numbers.
                const bool isSigned =
                    keyField.kind == ProtoValueKind::kInt32 || keyField.kind == ProtoValueKind::kSInt32 ||
                    keyField.kind == ProtoValueKind::kInt64 || keyField.kind == ProtoValueKind::kSInt64;
                // Signed keys order as signed numbers: flipping the top bit keeps that order unsigned.
                entry.number =
                    isSigned ? static_cast<uint64_t>(key) ^ (uint64_t{1} << 63) : static_cast<uint64_t>(key);
                // For a key outside the field's range this stays false, and WriteMapEntry sends
                // the key through WriteValue to the shared conversions.
                entry.keyBitsReady = IntegerBits(keyField.kind, key, entry.keyBits);
                return entry;
            }
            break;
        }
    }
    throw NeedsReflection{};
}

void LuaWireEncoder::OrderMapEntries(size_t firstSpan, size_t first) {
    const auto begin = spans_.begin() + static_cast<std::ptrdiff_t>(firstSpan);
    std::sort(begin, spans_.end(), [](const MapEntrySpan& a, const MapEntrySpan& b) {
        return a.text != b.text ? a.text < b.text : a.number < b.number;
    });
    // The entries are contiguous from first to the end of the output, so reordering keeps the
    // total size and the copy can be written back over the same range. With entries of 5 bytes at
    // 100 and 7 bytes at 105 in the wrong order, the second goes to 100 and the first to 107. An
    // inner map has finished with scratch_ before an outer one fills it.
    scratch_.assign(data_ + first, size_ - first);
    char* to = data_ + first;
    for (auto entry = begin; entry != spans_.end(); ++entry) {
        std::memcpy(to, scratch_.data() + (entry->offset - first), entry->size);
        to += entry->size;
    }
}

// The key sits just below the value, which is on top of the stack.
void LuaWireEncoder::WriteMapEntry(const ProtoFieldPlan& field, const MapEntrySpan& key, int keyType,
                                   int valueType, int depth) {
    const ProtoFieldPlan& keyField = field.message->fields[0];
    const ProtoFieldPlan& valueField = field.message->fields[1];
    const int valueIndex = key.keyIndex + 1;
    PutTag(field);
    const size_t start = OpenLength();
    PutTag(keyField);
    // Integer keys were already converted for ordering and are not read again; text and boolean
    // keys take the general way.
    if (key.keyBitsReady) {
        PutBits(keyField, key.keyBits);
    } else {
        WriteValue(keyField, key.keyIndex, keyType, depth);
    }
    PutTag(valueField);
    // lua_next does not return nil values, so this is the JSON null. The entry keeps its key and
    // gets an empty value: zero length for text, bytes or a message, otherwise zero bits in the
    // field's own width.
    if (IsAbsentValue(L_, valueIndex, valueType)) {
        if (valueField.wireType == ProtoWireType::kLengthDelimited) {
            PutVarint(0);
        } else {
            PutBits(valueField, 0);
        }
    } else {
        WriteValue(valueField, valueIndex, valueType, depth);
    }
    CloseLength(start);
}

void LuaWireEncoder::WriteNestedMessage(int tableIndex, const ProtoTypePlan& plan, int depth) {
    // The body goes straight into the shared buffer behind one held byte, so nested messages need
    // no buffer of their own.
    const size_t start = OpenLength();
    WriteMessage(tableIndex, plan, depth);
    CloseLength(start);
}

// Takes just the values whose Lua type already fits the field. Whatever leaves the switch by a
// break goes to ScalarBits, whose conversions decide whether to accept or refuse it.
uint64_t LuaWireEncoder::ScalarBitsAt(const ProtoFieldPlan& field, int valueIndex, int luaType) {
    switch (field.kind) {
        case ProtoValueKind::kDouble:
            if (luaType == LUA_TNUMBER) {
                const auto value = static_cast<double>(lua_tonumber(L_, valueIndex));
                uint64_t bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                return bits;
            }
            break;
        case ProtoValueKind::kFloat:
            if (luaType == LUA_TNUMBER) {
                const auto value = static_cast<float>(lua_tonumber(L_, valueIndex));
                uint32_t bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                return bits;
            }
            break;
        case ProtoValueKind::kBool:
            if (luaType == LUA_TBOOLEAN) {
                return lua_toboolean(L_, valueIndex) ? 1 : 0;
            }
            break;
        case ProtoValueKind::kClosedEnum:
            return ClosedEnumBits(field, valueIndex);
        default:
            if (luaType == LUA_TNUMBER) {
                int isInteger = 0;
                // A float with a whole value is taken as an integer, so 3.0 gives 3, while 3.5
                // clears isInteger and falls through. The type check above keeps numeric strings
                // out, which lua_tointegerx would also convert.
                const lua_Integer value = lua_tointegerx(L_, valueIndex, &isInteger);
                uint64_t bits = 0;
                if (isInteger && IntegerBits(field.kind, value, bits)) {
                    return bits;
                }
            }
            break;
    }
    return ScalarBits(valueIndex, *field.field);
}

// The runtime keeps a number a closed enum does not name among the message's unknown fields, written
// after the known ones (inside the entry for a map value); only the reflection path writes that.
uint64_t LuaWireEncoder::ClosedEnumBits(const ProtoFieldPlan& field, int valueIndex) {
    const int number = ToEnum(valueIndex, *field.field);
    if (field.field->enum_type()->FindValueByNumber(number) == nullptr) {
        throw NeedsReflection{};
    }
    // Widened through int64_t so that a negative number is sign-extended, as in IntegerBits.
    return static_cast<uint64_t>(static_cast<int64_t>(number));
}

std::string_view LuaWireEncoder::TextAt(const ProtoFieldPlan& field, int valueIndex, int luaType) {
    if (luaType == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L_, valueIndex, &length);
        if (field.kind == ProtoValueKind::kBytes || IsAscii(text, length)) {
            // The view refers to the Lua string itself, so it must be used while the value is
            // still on the stack or in its table.
            return {text, length};
        }
    }
    return ToTextView(valueIndex, *field.field);
}

// Zero bits mean the default for every scalar: a float -0.0 has bits and so counts as set, as it
// does for the reflection path.
uint64_t LuaWireEncoder::ScalarBits(int valueIndex, const pb::FieldDescriptor& field) {
    // Goes by the descriptor's type rather than the plan's kind. Fixed-width types share a case
    // with their varint relatives because the 64 bits are the same; PutBits picks the form from
    // the wire type.
    switch (field.type()) {
        case pb::FieldDescriptor::TYPE_INT32:
        case pb::FieldDescriptor::TYPE_SFIXED32:
            return static_cast<uint64_t>(ToSigned(valueIndex, INT32_MIN, INT32_MAX, "int32"));
        case pb::FieldDescriptor::TYPE_SINT32:
            return ZigZag32(static_cast<int32_t>(ToSigned(valueIndex, INT32_MIN, INT32_MAX, "int32")));
        case pb::FieldDescriptor::TYPE_INT64:
        case pb::FieldDescriptor::TYPE_SFIXED64:
            return static_cast<uint64_t>(ToSigned(valueIndex, INT64_MIN, INT64_MAX, "int64"));
        case pb::FieldDescriptor::TYPE_SINT64:
            return ZigZag64(ToSigned(valueIndex, INT64_MIN, INT64_MAX, "int64"));
        case pb::FieldDescriptor::TYPE_UINT32:
        case pb::FieldDescriptor::TYPE_FIXED32:
            return ToUnsigned(valueIndex, UINT32_MAX, "uint32");
        case pb::FieldDescriptor::TYPE_UINT64:
        case pb::FieldDescriptor::TYPE_FIXED64:
            return ToUnsigned(valueIndex, UINT64_MAX, "uint64");
        case pb::FieldDescriptor::TYPE_DOUBLE: {
            const double value = ToDouble(valueIndex);
            uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            return bits;
        }
        case pb::FieldDescriptor::TYPE_FLOAT: {
            const auto value = static_cast<float>(ToDouble(valueIndex));
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            return bits;
        }
        case pb::FieldDescriptor::TYPE_BOOL:
            return ToBool(valueIndex) ? 1 : 0;
        case pb::FieldDescriptor::TYPE_ENUM:
            return static_cast<uint64_t>(static_cast<int64_t>(ToEnum(valueIndex, field)));
        default:
            throw NeedsReflection{};
    }
}

void LuaWireEncoder::Grow(size_t count) {
    // Doubling keeps the number of reallocations low, the second term covers one large write, and
    // 1024 starts an empty buffer. With 1000 of 1024 bytes used and 5000 more wanted, the new size
    // is 6000.
    buffer_->resize(std::max({buffer_->size() * 2, size_ + count, size_t{1024}}));
    // The resize may move the bytes, so data_ is read again. Pointers from an earlier Room call
    // are then stale, which is why open lengths and map entries are kept as offsets.
    data_ = buffer_->data();
    capacity_ = buffer_->size();
}

void LuaWireEncoder::PutBits(const ProtoFieldPlan& field, uint64_t bits) {
    switch (field.wireType) {
        case ProtoWireType::kFixed32: {
            char* bytes = Room(4);
            // Written lowest byte first by shifting, which gives the wire's little-endian order on
            // any host.
            for (size_t i = 0; i < 4; ++i) {
                bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
            }
            size_ += 4;
            return;
        }
        case ProtoWireType::kFixed64: {
            char* bytes = Room(8);
            for (size_t i = 0; i < 8; ++i) {
                bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
            }
            size_ += 8;
            return;
        }
        default:
            PutVarint(bits);
            return;
    }
}

void LuaWireEncoder::PutBytes(std::string_view bytes) {
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) {
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
        size_ += bytes.size();
    }
}

void LuaWireEncoder::CloseLength(size_t start) {
    // Leaves out the byte held by OpenLength. With start 10 and a 300-byte body, size_ is 311 and
    // the length 300, encoded as 0xAC 0x02. The body moves from 11 to 12 and size_ becomes 312. A
    // body under 128 bytes fits the held byte and nothing moves.
    uint64_t length = size_ - start - 1;
    if (length < 0x80) {
        data_[start] = static_cast<char>(length);
        return;
    }
    char bytes[10];
    size_t count = 0;
    while (length >= 0x80) {
        bytes[count++] = static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    bytes[count++] = static_cast<char>(length);
    // Room may reallocate, so the addresses below are taken from data_ after this call. The ranges
    // overlap, hence memmove.
    Room(count - 1);
    std::memmove(data_ + start + count, data_ + start + 1, size_ - start - 1);
    std::memcpy(data_ + start, bytes, count);
    size_ += count - 1;
}

}  // namespace slg::platform
