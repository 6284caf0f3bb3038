// LuaMessageDecoder: turns a protobuf message (through reflection) into a Lua table.
#include "platform/lua/LuaMessageDecoder.h"

#include "platform/lua/LuaProtoUnknownFields.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include <string>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

// A set singular field, or a repeated field with elements.
bool IsCarried(const pb::Message& message, const pb::FieldDescriptor& field) {
    // HasField may not be called on a repeated field, hence the split. For a proto3 scalar without
    // presence it is true only when the value is not the default, so an int32 of 0 counts as not
    // carried.
    const pb::Reflection& reflection = *message.GetReflection();
    return field.is_repeated() ? reflection.FieldSize(message, &field) > 0
                               : reflection.HasField(message, &field);
}

// Fields left out of the table when the message does not carry them: there is no default to show.
bool OmittedWhenAbsent(const pb::FieldDescriptor& field) {
    // Covers sub-messages, optional fields and oneof members. A plain proto3 scalar or an empty
    // repeated field returns false, so Fill writes 0, an empty string or an empty table for it.
    return !field.is_repeated() &&
           (field.cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE || field.has_presence());
}

}  // namespace

// Leaves exactly one new table on the stack. Sub-messages come back here through Fill, PushField
// and PushSingular or PushElement, so the recursion is as deep as the message nesting. The field
// count only presizes the table.
void LuaMessageDecoder::Push(const pb::Message& message) {
    EnsureStack(4);
    const pb::Descriptor& type = *message.GetDescriptor();
    lua_createtable(L_, 0, type.field_count());
    Fill(lua_gettop(L_), message);
}

// Works on a table that may already have content. Carried fields overwrite what is there, lists
// and maps being replaced whole; a field that is not carried gets its default only if the key is
// missing. With hp = 5 in the table, a message without hp leaves 5, and one with hp = 7 stores 7.
void LuaMessageDecoder::Fill(int tableIndex, const pb::Message& message) {
    tableIndex = lua_absindex(L_, tableIndex);
    // The deepest use is a map field: the field name, the map table, an entry key and its value
    // make four. Nested messages reserve their own slots in Push.
    EnsureStack(4);
    const pb::Descriptor& type = *message.GetDescriptor();
    for (int i = 0; i < type.field_count(); ++i) {
        const pb::FieldDescriptor& field = *type.field(i);
        const bool carried = IsCarried(message, field);
        if (!carried && OmittedWhenAbsent(field)) {
            continue;
        }
        lua_pushlstring(L_, field.name().data(), field.name().size());
        if (!carried) {
            // A copy of the name is used up by the raw lookup, which leaves the old value above
            // the original name. If a value exists both are popped; otherwise only the nil goes
            // and the name stays as the key for lua_rawset.
            lua_pushvalue(L_, -1);
            if (lua_rawget(L_, tableIndex) != LUA_TNIL) {
                lua_pop(L_, 2);
                continue;
            }
            lua_pop(L_, 1);
        }
        // For a field that is not carried, the reflection getters return the declared default, so
        // no separate default handling is needed.
        PushField(message, field);
        lua_rawset(L_, tableIndex);
    }
    KeepUnknownFields(tableIndex, message);
}

// Stores the unknown fields as raw wire bytes under a special key beside the named ones. With
// nothing unknown it returns early, so bytes already in a refilled table stay. Serialising comes
// before the first push, so a failure adds nothing to the stack.
void LuaMessageDecoder::KeepUnknownFields(int tableIndex, const pb::Message& message) {
    const pb::UnknownFieldSet& unknown = message.GetReflection()->GetUnknownFields(message);
    if (unknown.empty()) {
        return;
    }
    std::string bytes;
    if (!unknown.SerializeToString(&bytes)) {
        throw LuaMessageDecodeError("cannot keep the unknown fields of " +
                                    message.GetDescriptor()->full_name());
    }
    LuaProtoUnknownFields::PushKey(L_);
    lua_pushlstring(L_, bytes.data(), bytes.size());
    lua_rawset(L_, tableIndex);
}

void LuaMessageDecoder::PushField(const pb::Message& message, const pb::FieldDescriptor& field) {
    // The map test has to come first: a map field is also repeated and would otherwise become a
    // list of entry messages.
    if (field.is_map()) {
        PushMap(message, field);
    } else if (field.is_repeated()) {
        PushList(message, field);
    } else {
        PushSingular(message, field);
    }
}

void LuaMessageDecoder::PushList(const pb::Message& message, const pb::FieldDescriptor& field) {
    const int size = message.GetReflection()->FieldSize(message, &field);
    lua_createtable(L_, size, 0);
    for (int i = 0; i < size; ++i) {
        PushElement(message, field, i);
        // Protobuf counts from 0 and Lua lists from 1. The new table sits at -2 because the
        // element was just pushed above it.
        lua_rawseti(L_, -2, static_cast<lua_Integer>(i) + 1);
    }
}

// Reflection shows a map as repeated entry messages with a key and a value field. Map keys are
// integers, booleans or strings, so the key pushed is never nil, which lua_rawset would reject. An
// entry lacking its value field yields the default.
void LuaMessageDecoder::PushMap(const pb::Message& message, const pb::FieldDescriptor& field) {
    const pb::Reflection& reflection = *message.GetReflection();
    const int size = reflection.FieldSize(message, &field);
    const pb::FieldDescriptor& keyField = *field.message_type()->map_key();
    const pb::FieldDescriptor& valueField = *field.message_type()->map_value();
    lua_createtable(L_, 0, size);
    for (int i = 0; i < size; ++i) {
        const pb::Message& entry = reflection.GetRepeatedMessage(message, &field, i);
        PushSingular(entry, keyField);
        PushSingular(entry, valueField);
        lua_rawset(L_, -3);
    }
}

// Exactly one value is pushed whatever the type; the callers' stack offsets depend on it.
void LuaMessageDecoder::PushSingular(const pb::Message& message, const pb::FieldDescriptor& field) {
    const pb::Reflection& reflection = *message.GetReflection();
    switch (field.cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32:
            lua_pushinteger(L_, reflection.GetInt32(message, &field));
            return;
        case pb::FieldDescriptor::CPPTYPE_INT64:
            lua_pushinteger(L_, static_cast<lua_Integer>(reflection.GetInt64(message, &field)));
            return;
        case pb::FieldDescriptor::CPPTYPE_UINT32:
            lua_pushinteger(L_, static_cast<lua_Integer>(reflection.GetUInt32(message, &field)));
            return;
        case pb::FieldDescriptor::CPPTYPE_UINT64:
            // Lua integers are signed, so values from 2^63 up come out negative with the same
            // bits: 18446744073709551615 becomes -1. A uint32 always fits.
            lua_pushinteger(L_, static_cast<lua_Integer>(reflection.GetUInt64(message, &field)));
            return;
        case pb::FieldDescriptor::CPPTYPE_DOUBLE:
            lua_pushnumber(L_, reflection.GetDouble(message, &field));
            return;
        case pb::FieldDescriptor::CPPTYPE_FLOAT:
            // Widening is exact but shows the float's rounding: 0.1 arrives as about
            // 0.10000000149.
            lua_pushnumber(L_, static_cast<lua_Number>(reflection.GetFloat(message, &field)));
            return;
        case pb::FieldDescriptor::CPPTYPE_BOOL:
            lua_pushboolean(L_, reflection.GetBool(message, &field) ? 1 : 0);
            return;
        case pb::FieldDescriptor::CPPTYPE_ENUM:
            // Read as a number, so a value the enum does not declare still reaches PushEnum
            // intact.
            PushEnum(field, reflection.GetEnumValue(message, &field));
            return;
        case pb::FieldDescriptor::CPPTYPE_STRING: {
            // The getter may return a reference to scratch, so scratch must live until
            // lua_pushlstring has copied the bytes. This case also serves bytes fields, where the
            // explicit length keeps zero bytes.
            std::string scratch;
            const std::string& text = reflection.GetStringReference(message, &field, &scratch);
            lua_pushlstring(L_, text.data(), text.size());
            return;
        }
        case pb::FieldDescriptor::CPPTYPE_MESSAGE:
            Push(reflection.GetMessage(message, &field));
            return;
    }
}

// Parallels PushSingular because reflection has separate getters for repeated fields; a change to
// how a type is converted belongs in both. The index is zero-based and must be below FieldSize.
void LuaMessageDecoder::PushElement(const pb::Message& message, const pb::FieldDescriptor& field, int index) {
    const pb::Reflection& reflection = *message.GetReflection();
    switch (field.cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32:
            lua_pushinteger(L_, reflection.GetRepeatedInt32(message, &field, index));
            return;
        case pb::FieldDescriptor::CPPTYPE_INT64:
            lua_pushinteger(L_,
                            static_cast<lua_Integer>(reflection.GetRepeatedInt64(message, &field, index)));
            return;
        case pb::FieldDescriptor::CPPTYPE_UINT32:
            lua_pushinteger(L_,
                            static_cast<lua_Integer>(reflection.GetRepeatedUInt32(message, &field, index)));
            return;
        case pb::FieldDescriptor::CPPTYPE_UINT64:
            lua_pushinteger(L_,
                            static_cast<lua_Integer>(reflection.GetRepeatedUInt64(message, &field, index)));
            return;
        case pb::FieldDescriptor::CPPTYPE_DOUBLE:
            lua_pushnumber(L_, reflection.GetRepeatedDouble(message, &field, index));
            return;
        case pb::FieldDescriptor::CPPTYPE_FLOAT:
            lua_pushnumber(L_, static_cast<lua_Number>(reflection.GetRepeatedFloat(message, &field, index)));
            return;
        case pb::FieldDescriptor::CPPTYPE_BOOL:
            lua_pushboolean(L_, reflection.GetRepeatedBool(message, &field, index) ? 1 : 0);
            return;
        case pb::FieldDescriptor::CPPTYPE_ENUM:
            PushEnum(field, reflection.GetRepeatedEnumValue(message, &field, index));
            return;
        case pb::FieldDescriptor::CPPTYPE_STRING: {
            std::string scratch;
            const std::string& text = reflection.GetRepeatedStringReference(message, &field, index, &scratch);
            lua_pushlstring(L_, text.data(), text.size());
            return;
        }
        case pb::FieldDescriptor::CPPTYPE_MESSAGE:
            Push(reflection.GetRepeatedMessage(message, &field, index));
            return;
    }
}

// Declared values become their names, and others stay integers, so a script can meet either type
// in one field. When several names share a number, the first one declared is used.
void LuaMessageDecoder::PushEnum(const pb::FieldDescriptor& field, int number) {
    const pb::EnumValueDescriptor* value = field.enum_type()->FindValueByNumber(number);
    if (value == nullptr) {
        lua_pushinteger(L_, number);
        return;
    }
    lua_pushlstring(L_, value->name().data(), value->name().size());
}

// Throws a C++ exception and does not reset the Lua stack, so tables already begun stay there
// until a caller unwinds them.
void LuaMessageDecoder::EnsureStack(int slots) {
    if (!lua_checkstack(L_, slots)) {
        throw LuaMessageDecodeError("message nesting is too deep for the Lua stack");
    }
}

}  // namespace slg::platform
