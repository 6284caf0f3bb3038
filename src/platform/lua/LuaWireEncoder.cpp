// LuaWireEncoder: writes the wire form of a message straight from a Lua table, driven by descriptors.
#include "platform/lua/LuaWireEncoder.h"

#include "platform/lua/LuaProtoUnknownFields.h"

#include <google/protobuf/unknown_field_set.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

constexpr int kVarint = 0;
constexpr int kFixed64 = 1;
constexpr int kLengthDelimited = 2;
constexpr int kFixed32 = 5;

int WireTypeOf(const pb::FieldDescriptor& field) {
    switch (field.type()) {
        case pb::FieldDescriptor::TYPE_DOUBLE:
        case pb::FieldDescriptor::TYPE_FIXED64:
        case pb::FieldDescriptor::TYPE_SFIXED64:
            return kFixed64;
        case pb::FieldDescriptor::TYPE_FLOAT:
        case pb::FieldDescriptor::TYPE_FIXED32:
        case pb::FieldDescriptor::TYPE_SFIXED32:
            return kFixed32;
        case pb::FieldDescriptor::TYPE_STRING:
        case pb::FieldDescriptor::TYPE_BYTES:
        case pb::FieldDescriptor::TYPE_MESSAGE:
            return kLengthDelimited;
        default:
            return kVarint;
    }
}

bool IsLengthDelimited(const pb::FieldDescriptor& field) {
    return WireTypeOf(field) == kLengthDelimited;
}

}  // namespace

bool LuaWireEncoder::Encode(int tableIndex, const pb::Descriptor& type, std::string& out) {
    tableIndex = lua_absindex(L_, tableIndex);
    const int top = lua_gettop(L_);
    out_ = &out;
    path_.assign(1, type.full_name());
    try {
        CheckTable(tableIndex, "table");
        WriteMessage(tableIndex, type, 0);
    } catch (const NeedsReflection&) {
        lua_settop(L_, top);
        return false;
    } catch (...) {
        lua_settop(L_, top);
        throw;
    }
    lua_settop(L_, top);
    return true;
}

void LuaWireEncoder::WriteMessage(int tableIndex, const pb::Descriptor& type, int depth) {
    if (depth >= kMaxDepth) {
        Fail("nesting is too deep");
    }
    if (type.real_oneof_decl_count() > 0 || type.extension_range_count() > 0) {
        throw NeedsReflection{};
    }
    EnsureStack(6);
    for (const pb::FieldDescriptor* field : pool_.FieldsByNumber(type)) {
        if (field->is_required() || field->type() == pb::FieldDescriptor::TYPE_GROUP) {
            throw NeedsReflection{};
        }
        lua_pushlstring(L_, field->name().data(), field->name().size());
        lua_rawget(L_, tableIndex);
        if (!IsAbsent(L_, -1)) {
            WriteField(lua_gettop(L_), *field, depth);
        }
        lua_pop(L_, 1);
    }
    WriteUnknownFields(tableIndex);
}

void LuaWireEncoder::WriteField(int valueIndex, const pb::FieldDescriptor& field, int depth) {
    if (field.is_map()) {
        WriteMap(valueIndex, field, depth);
    } else if (field.is_packed()) {
        WritePacked(valueIndex, field);
    } else if (field.is_repeated()) {
        WriteRepeated(valueIndex, field, depth);
    } else {
        WriteSingular(valueIndex, field, depth);
    }
}

// Unknown fields go through the same parse and write as on the reflection path, so their bytes
// come out in the same normal form.
void LuaWireEncoder::WriteUnknownFields(int tableIndex) {
    LuaProtoUnknownFields::PushKey(L_);
    lua_rawget(L_, tableIndex);
    if (lua_type(L_, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* bytes = lua_tolstring(L_, -1, &length);
        pb::UnknownFieldSet unknown;
        if (!unknown.ParseFromArray(bytes, static_cast<int>(length))) {
            Fail("the kept unknown fields are damaged");
        }
        std::string normal;
        unknown.SerializeToString(&normal);
        out_->append(normal);
    }
    lua_pop(L_, 1);
}

void LuaWireEncoder::WriteRepeated(int valueIndex, const pb::FieldDescriptor& field, int depth) {
    CheckTable(valueIndex, "table (list)");
    const auto length = static_cast<lua_Integer>(lua_rawlen(L_, valueIndex));
    const int wireType = WireTypeOf(field);
    for (lua_Integer i = 1; i <= length; ++i) {
        lua_rawgeti(L_, valueIndex, i);
        const int element = lua_gettop(L_);
        if (IsAbsent(L_, element)) {
            Fail("list element missing");
        }
        WriteTag(field.number(), wireType);
        if (field.type() == pb::FieldDescriptor::TYPE_MESSAGE) {
            CheckTable(element, "table");
            WriteLengthDelimitedMessage(element, *field.message_type(), depth + 1);
        } else if (wireType == kLengthDelimited) {
            const std::string_view text = ToTextView(element, field);
            WriteVarint(text.size());
            out_->append(text);
        } else {
            WriteScalarBits(ScalarBits(element, field), field);
        }
        lua_pop(L_, 1);
    }
}

void LuaWireEncoder::WritePacked(int valueIndex, const pb::FieldDescriptor& field) {
    CheckTable(valueIndex, "table (list)");
    const auto length = static_cast<lua_Integer>(lua_rawlen(L_, valueIndex));
    if (length == 0) {
        return;
    }
    WriteTag(field.number(), kLengthDelimited);
    const size_t start = out_->size();
    out_->push_back('\0');
    for (lua_Integer i = 1; i <= length; ++i) {
        lua_rawgeti(L_, valueIndex, i);
        if (IsAbsent(L_, -1)) {
            Fail("list element missing");
        }
        WriteScalarBits(ScalarBits(lua_gettop(L_), field), field);
        lua_pop(L_, 1);
    }
    CloseLength(start);
}

// Entries go out ordered by key (the runtime's deterministic form), each with its key and value
// written even at their defaults. Keys that need converting (a number for a text key) are left to
// the reflection path, which also settles keys that collide once converted.
void LuaWireEncoder::WriteMap(int valueIndex, const pb::FieldDescriptor& field, int depth) {
    CheckTable(valueIndex, "table (map)");
    const pb::FieldDescriptor& keyField = *field.message_type()->map_key();
    const auto keyType = keyField.cpp_type();
    const bool keyIsText = keyType == pb::FieldDescriptor::CPPTYPE_STRING;
    const bool keyIsBool = keyType == pb::FieldDescriptor::CPPTYPE_BOOL;
    const bool keyIsSigned =
        keyType == pb::FieldDescriptor::CPPTYPE_INT32 || keyType == pb::FieldDescriptor::CPPTYPE_INT64;
    const size_t first = out_->size();
    std::vector<MapEntrySpan> entries;
    lua_pushnil(L_);
    while (lua_next(L_, valueIndex) != 0) {
        const int luaKeyType = lua_type(L_, -2);
        MapEntrySpan entry;
        if (keyIsText && luaKeyType == LUA_TSTRING) {
            size_t length = 0;
            const char* text = lua_tolstring(L_, -2, &length);
            entry.text = std::string_view(text, length);
        } else if (keyIsBool && luaKeyType == LUA_TBOOLEAN) {
            entry.number = lua_toboolean(L_, -2) ? 1 : 0;
        } else if (!keyIsText && !keyIsBool && luaKeyType == LUA_TNUMBER && lua_isinteger(L_, -2)) {
            const lua_Integer key = lua_tointeger(L_, -2);
            // Signed keys order as signed numbers: flipping the top bit keeps that order unsigned.
            entry.number =
                keyIsSigned ? static_cast<uint64_t>(key) ^ (uint64_t{1} << 63) : static_cast<uint64_t>(key);
        } else {
            throw NeedsReflection{};
        }
        lua_pushvalue(L_, -2);
        const int keyCopy = lua_gettop(L_);
        entry.offset = out_->size();
        WriteMapEntry(keyCopy, keyCopy - 1, field, depth);
        entry.size = out_->size() - entry.offset;
        entries.push_back(entry);
        lua_pop(L_, 2);
    }
    if (entries.size() < 2) {
        return;
    }
    std::sort(entries.begin(), entries.end(), [](const MapEntrySpan& a, const MapEntrySpan& b) {
        return a.text != b.text ? a.text < b.text : a.number < b.number;
    });
    const std::string written = out_->substr(first);
    out_->resize(first);
    for (const MapEntrySpan& entry : entries) {
        out_->append(written, entry.offset - first, entry.size);
    }
}

void LuaWireEncoder::WriteMapEntry(int keyIndex, int valueIndex, const pb::FieldDescriptor& field,
                                   int depth) {
    const pb::FieldDescriptor& keyField = *field.message_type()->map_key();
    const pb::FieldDescriptor& valueField = *field.message_type()->map_value();
    WriteTag(field.number(), kLengthDelimited);
    const size_t start = out_->size();
    out_->push_back('\0');
    WriteEntryMember(keyIndex, keyField, depth);
    if (IsAbsent(L_, valueIndex)) {
        WriteTag(valueField.number(), WireTypeOf(valueField));
        if (WireTypeOf(valueField) == kLengthDelimited) {
            out_->push_back('\0');
        } else {
            WriteScalarBits(0, valueField);
        }
    } else {
        WriteEntryMember(valueIndex, valueField, depth);
    }
    CloseLength(start);
}

// A map entry's key and value are written even at their defaults.
void LuaWireEncoder::WriteEntryMember(int valueIndex, const pb::FieldDescriptor& field, int depth) {
    if (field.type() == pb::FieldDescriptor::TYPE_MESSAGE) {
        WriteSingular(valueIndex, field, depth);
        return;
    }
    WriteTag(field.number(), WireTypeOf(field));
    if (IsLengthDelimited(field)) {
        const std::string_view text = ToTextView(valueIndex, field);
        WriteVarint(text.size());
        out_->append(text);
    } else {
        WriteScalarBits(ScalarBits(valueIndex, field), field);
    }
}

void LuaWireEncoder::WriteSingular(int valueIndex, const pb::FieldDescriptor& field, int depth) {
    if (field.type() == pb::FieldDescriptor::TYPE_MESSAGE) {
        CheckTable(valueIndex, "table");
        WriteTag(field.number(), kLengthDelimited);
        WriteLengthDelimitedMessage(valueIndex, *field.message_type(), depth + 1);
        return;
    }
    if (IsLengthDelimited(field)) {
        const std::string_view text = ToTextView(valueIndex, field);
        if (text.empty() && !field.has_presence()) {
            return;
        }
        WriteTag(field.number(), kLengthDelimited);
        WriteVarint(text.size());
        out_->append(text);
        return;
    }
    const uint64_t bits = ScalarBits(valueIndex, field);
    if (bits == 0 && !field.has_presence()) {
        return;
    }
    WriteTag(field.number(), WireTypeOf(field));
    WriteScalarBits(bits, field);
}

void LuaWireEncoder::WriteLengthDelimitedMessage(int tableIndex, const pb::Descriptor& type, int depth) {
    const size_t start = out_->size();
    out_->push_back('\0');
    WriteMessage(tableIndex, type, depth);
    CloseLength(start);
}

// Zero bits mean the default for every scalar: a float -0.0 has bits and so counts as set, as it
// does for the reflection path.
uint64_t LuaWireEncoder::ScalarBits(int valueIndex, const pb::FieldDescriptor& field) {
    switch (field.type()) {
        case pb::FieldDescriptor::TYPE_INT32:
        case pb::FieldDescriptor::TYPE_SFIXED32:
            return static_cast<uint64_t>(ToSigned(valueIndex, INT32_MIN, INT32_MAX, "int32"));
        case pb::FieldDescriptor::TYPE_SINT32: {
            const auto value = static_cast<int32_t>(ToSigned(valueIndex, INT32_MIN, INT32_MAX, "int32"));
            return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
        }
        case pb::FieldDescriptor::TYPE_INT64:
        case pb::FieldDescriptor::TYPE_SFIXED64:
            return static_cast<uint64_t>(ToSigned(valueIndex, INT64_MIN, INT64_MAX, "int64"));
        case pb::FieldDescriptor::TYPE_SINT64: {
            const int64_t value = ToSigned(valueIndex, INT64_MIN, INT64_MAX, "int64");
            return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
        }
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

void LuaWireEncoder::WriteScalarBits(uint64_t bits, const pb::FieldDescriptor& field) {
    switch (WireTypeOf(field)) {
        case kFixed32:
            WriteFixed32(static_cast<uint32_t>(bits));
            return;
        case kFixed64:
            WriteFixed64(bits);
            return;
        default:
            WriteVarint(bits);
            return;
    }
}

void LuaWireEncoder::WriteTag(int number, int wireType) {
    WriteVarint((static_cast<uint64_t>(number) << 3) | static_cast<uint64_t>(wireType));
}

void LuaWireEncoder::WriteVarint(uint64_t value) {
    if (value < 0x80) {
        out_->push_back(static_cast<char>(value));
        return;
    }
    const size_t start = out_->size();
    out_->resize(start + 10);
    char* bytes = out_->data() + start;
    size_t count = 0;
    while (value >= 0x80) {
        bytes[count++] = static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    bytes[count++] = static_cast<char>(value);
    out_->resize(start + count);
}

void LuaWireEncoder::WriteFixed32(uint32_t value) {
    char bytes[4];
    for (size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    out_->append(bytes, 4);
}

void LuaWireEncoder::WriteFixed64(uint64_t value) {
    char bytes[8];
    for (size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    out_->append(bytes, 8);
}

void LuaWireEncoder::CloseLength(size_t start) {
    uint64_t length = out_->size() - start - 1;
    char bytes[10];
    size_t count = 0;
    while (length >= 0x80) {
        bytes[count++] = static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    bytes[count++] = static_cast<char>(length);
    if (count > 1) {
        out_->insert(start + 1, count - 1, '\0');
    }
    std::memcpy(out_->data() + start, bytes, count);
}

}  // namespace slg::platform
