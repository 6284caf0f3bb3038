// LuaMessageEncoder: fills a protobuf message (through reflection) from a Lua table.
#include "platform/lua/LuaMessageEncoder.h"

#include "platform/lua/LuaJsonValues.h"
#include "platform/lua/LuaProtoUnknownFields.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace slg::platform {
namespace {

namespace pb = google::protobuf;

// 2^63 as a double: the first value past the signed 64-bit range.
constexpr double kTwoTo63 = 9223372036854775808.0;

// Keeps path_ in step with the recursion: a segment is added when the code goes down into a
// member, element or map entry, and dropped when the scope ends, also during an exception. Copying
// is deleted because a second destructor run would pop a segment belonging to an outer level.
struct PathSegment {
    std::vector<std::string>& path;
    PathSegment(std::vector<std::string>& p, std::string segment) : path(p) {
        path.push_back(std::move(segment));
    }
    ~PathSegment() { path.pop_back(); }
    PathSegment(const PathSegment&) = delete;
    PathSegment& operator=(const PathSegment&) = delete;
};

// Structural UTF-8 check (no overlongs, no surrogates, nothing past U+10FFFF), as the runtime applies
// when it parses proto3 string fields.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // `extra` is the number of continuation bytes the lead byte announces and `code` starts
        // with the lead's payload bits. 0xC0 and 0xC1 are left out of the two-byte range because
        // they could only begin overlong forms.
        size_t extra = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
        } else {
            // Reached by a continuation byte with no lead (0x80 to 0xBF), by 0xC0 and 0xC1, and by
            // 0xF5 and above.
            return false;
        }
        // Must come before the loop, which reads up to text[i + extra]. A text that ends in the
        // middle of a character is refused here.
        if (i + extra >= text.size()) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits. For E2 82 AC the code goes from 0x02 to 0x82
            // to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by `extra`: the smallest code point that needs that many continuation bytes. E0
        // 80 80 decodes to 0, which is below 0x800, so it is refused as overlong. F4 90 80 80
        // decodes to 0x110000 and fails the upper bound.
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

bool LuaMessageEncoder::IsAbsent(lua_State* L, int index) {
    return lua_isnil(L, index) || LuaJsonValues::IsNull(L, index);
}

// The message is not cleared first: fields the table leaves out keep what they held, and list
// elements are appended to those already there. After a failure the message may be partly filled.
void LuaMessageEncoder::Encode(int tableIndex, pb::Message& message) {
    // The index is made absolute because later pushes would make a relative one point at another
    // value.
    tableIndex = lua_absindex(L_, tableIndex);
    const int top = lua_gettop(L_);
    // The path starts again with the type's name on each call, so the encoder can be used for
    // several messages in turn.
    path_.assign(1, message.GetDescriptor()->full_name());
    try {
        CheckTable(tableIndex, "table");
        EncodeMessage(tableIndex, message, 0);
    } catch (...) {
        // A throw from deep in the recursion leaves members, keys and elements on the stack, since
        // the pops after them are skipped. Cutting back to `top` removes them all at once.
        lua_settop(L_, top);
        throw;
    }
    lua_settop(L_, top);
}

// Walks the schema, not the table, so each field costs one raw look-up. Expects an absolute
// `tableIndex`. The outermost message has depth 0, so depths 0 to 99 pass, and a table that
// contains itself ends in an error, not in endless recursion.
void LuaMessageEncoder::EncodeMessage(int tableIndex, pb::Message& message, int depth) {
    if (depth >= kMaxDepth) {
        Fail("nesting is too deep");
    }
    // Reserved anew at each level. A map field needs the most here: the member, the current key,
    // its value and the copy of the key.
    EnsureStack(6);
    const pb::Descriptor& type = *message.GetDescriptor();
    for (int i = 0; i < type.field_count(); ++i) {
        const pb::FieldDescriptor& field = *type.field(i);
        lua_pushlstring(L_, field.name().data(), field.name().size());
        lua_rawget(L_, tableIndex);
        if (!IsAbsent(L_, -1)) {
            PathSegment segment(path_, "." + field.name());
            // lua_gettop gives the member's absolute index, which stays right while the nested
            // calls push more values.
            EncodeField(lua_gettop(L_), message, field, depth);
        }
        lua_pop(L_, 1);
    }
    // The kept bytes are merged after the known fields and land in the message's unknown field
    // set, so they are written out again when it is serialized.
    RestoreUnknownFields(tableIndex, message);
}

void LuaMessageEncoder::RestoreUnknownFields(int tableIndex, pb::Message& message) {
    LuaProtoUnknownFields::PushKey(L_);
    lua_rawget(L_, tableIndex);
    // A member of another type under this key is ignored. Only a string that does not parse is an
    // error.
    if (lua_type(L_, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* bytes = lua_tolstring(L_, -1, &length);
        pb::UnknownFieldSet unknown;
        if (!unknown.ParseFromArray(bytes, static_cast<int>(length))) {
            Fail("the kept unknown fields are damaged");
        }
        message.GetReflection()->MutableUnknownFields(&message)->MergeFrom(unknown);
    }
    lua_pop(L_, 1);
}

void LuaMessageEncoder::EncodeField(int valueIndex, pb::Message& message, const pb::FieldDescriptor& field,
                                    int depth) {
    // The map test has to come first: protobuf also reports a map field as repeated, so it would
    // otherwise be read as a list of entry messages.
    if (field.is_map()) {
        EncodeMap(valueIndex, message, field, depth);
    } else if (field.is_repeated()) {
        EncodeRepeated(valueIndex, message, field, depth);
    } else {
        SetValue(valueIndex, message, field, depth);
    }
}

void LuaMessageEncoder::EncodeRepeated(int valueIndex, pb::Message& message, const pb::FieldDescriptor& field,
                                       int depth) {
    CheckTable(valueIndex, "table (list)");
    // Only the sequence part counts. A table holding nothing but named members has length 0 and
    // adds no element.
    const auto length = static_cast<lua_Integer>(lua_rawlen(L_, valueIndex));
    for (lua_Integer i = 1; i <= length; ++i) {
        PathSegment segment(path_, "[" + std::to_string(i) + "]");
        lua_rawgeti(L_, valueIndex, i);
        // A list has no way to say "not set", so nil or the null sentinel within the length is an
        // error. Skipping it would shift the later elements to other positions.
        if (IsAbsent(L_, -1)) {
            Fail("list element missing");
        }
        AddValue(lua_gettop(L_), message, field, depth);
        lua_pop(L_, 1);
    }
}

void LuaMessageEncoder::EncodeMap(int valueIndex, pb::Message& message, const pb::FieldDescriptor& field,
                                  int depth) {
    CheckTable(valueIndex, "table (map)");
    const pb::FieldDescriptor& keyField = *field.message_type()->map_key();
    const pb::FieldDescriptor& valueField = *field.message_type()->map_value();
    const pb::Reflection& reflection = *message.GetReflection();
    lua_pushnil(L_);
    while (lua_next(L_, valueIndex) != 0) {
        // Converting a key in place (a number to a text) would confuse lua_next: work on a copy.
        lua_pushvalue(L_, -2);
        const int keyCopy = lua_gettop(L_);
        const int value = keyCopy - 1;
        PathSegment segment(path_, "[" + KeyText(keyCopy) + "]");
        // Through reflection a map is a list of entry messages with a key field and a value field,
        // so SetValue can convert both sides. A number key 5 for a string-keyed map becomes "5",
        // and a text key "5" for an int32-keyed map becomes 5.
        pb::Message& entry = *reflection.AddMessage(&message, &field);
        SetValue(keyCopy, entry, keyField, depth);
        // lua_next yields no nil values, so this concerns the null sentinel: the entry stays, with
        // its key and the default value.
        if (!IsAbsent(L_, value)) {
            SetValue(value, entry, valueField, depth);
        }
        // Drops the copy and the value but leaves the original key on top, from which lua_next
        // continues.
        lua_pop(L_, 2);
    }
}

// Sets a singular field, or the key or value of a map entry. The conversions throw before the
// setter runs, so a refused value leaves the field as it was. AddValue mirrors this switch for
// list elements, and a new kind of conversion belongs in both.
void LuaMessageEncoder::SetValue(int valueIndex, pb::Message& message, const pb::FieldDescriptor& field,
                                 int depth) {
    const pb::Reflection& reflection = *message.GetReflection();
    switch (field.cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32:
            reflection.SetInt32(&message, &field,
                                static_cast<int32_t>(ToSigned(valueIndex, INT32_MIN, INT32_MAX, "int32")));
            return;
        case pb::FieldDescriptor::CPPTYPE_INT64:
            reflection.SetInt64(&message, &field, ToSigned(valueIndex, INT64_MIN, INT64_MAX, "int64"));
            return;
        case pb::FieldDescriptor::CPPTYPE_UINT32:
            reflection.SetUInt32(&message, &field,
                                 static_cast<uint32_t>(ToUnsigned(valueIndex, UINT32_MAX, "uint32")));
            return;
        case pb::FieldDescriptor::CPPTYPE_UINT64:
            reflection.SetUInt64(&message, &field, ToUnsigned(valueIndex, UINT64_MAX, "uint64"));
            return;
        case pb::FieldDescriptor::CPPTYPE_DOUBLE:
            reflection.SetDouble(&message, &field, ToDouble(valueIndex));
            return;
        case pb::FieldDescriptor::CPPTYPE_FLOAT:
            reflection.SetFloat(&message, &field, static_cast<float>(ToDouble(valueIndex)));
            return;
        case pb::FieldDescriptor::CPPTYPE_BOOL:
            reflection.SetBool(&message, &field, ToBool(valueIndex));
            return;
        case pb::FieldDescriptor::CPPTYPE_ENUM:
            reflection.SetEnumValue(&message, &field, ToEnum(valueIndex, field));
            return;
        case pb::FieldDescriptor::CPPTYPE_STRING:
            reflection.SetString(&message, &field, ToText(valueIndex, field));
            return;
        case pb::FieldDescriptor::CPPTYPE_MESSAGE:
            CheckTable(valueIndex, "table");
            // MutableMessage creates the submessage, so even an empty table marks the field as
            // set. Only messages raise the depth; the list or map around them does not.
            EncodeMessage(valueIndex, *reflection.MutableMessage(&message, &field), depth + 1);
            return;
    }
}

void LuaMessageEncoder::AddValue(int valueIndex, pb::Message& message, const pb::FieldDescriptor& field,
                                 int depth) {
    const pb::Reflection& reflection = *message.GetReflection();
    switch (field.cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32:
            reflection.AddInt32(&message, &field,
                                static_cast<int32_t>(ToSigned(valueIndex, INT32_MIN, INT32_MAX, "int32")));
            return;
        case pb::FieldDescriptor::CPPTYPE_INT64:
            reflection.AddInt64(&message, &field, ToSigned(valueIndex, INT64_MIN, INT64_MAX, "int64"));
            return;
        case pb::FieldDescriptor::CPPTYPE_UINT32:
            reflection.AddUInt32(&message, &field,
                                 static_cast<uint32_t>(ToUnsigned(valueIndex, UINT32_MAX, "uint32")));
            return;
        case pb::FieldDescriptor::CPPTYPE_UINT64:
            reflection.AddUInt64(&message, &field, ToUnsigned(valueIndex, UINT64_MAX, "uint64"));
            return;
        case pb::FieldDescriptor::CPPTYPE_DOUBLE:
            reflection.AddDouble(&message, &field, ToDouble(valueIndex));
            return;
        case pb::FieldDescriptor::CPPTYPE_FLOAT:
            reflection.AddFloat(&message, &field, static_cast<float>(ToDouble(valueIndex)));
            return;
        case pb::FieldDescriptor::CPPTYPE_BOOL:
            reflection.AddBool(&message, &field, ToBool(valueIndex));
            return;
        case pb::FieldDescriptor::CPPTYPE_ENUM:
            reflection.AddEnumValue(&message, &field, ToEnum(valueIndex, field));
            return;
        case pb::FieldDescriptor::CPPTYPE_STRING:
            reflection.AddString(&message, &field, ToText(valueIndex, field));
            return;
        case pb::FieldDescriptor::CPPTYPE_MESSAGE:
            CheckTable(valueIndex, "table");
            // The element is added before its members are read, so an empty table still takes its
            // place in the list.
            EncodeMessage(valueIndex, *reflection.AddMessage(&message, &field), depth + 1);
            return;
    }
}

// Brings integers, floats and texts to int64 first and then checks the field's own range, which
// makes the narrowing casts in the callers lossless. For int32, 3000000000 converts well and is
// then refused as out of range.
int64_t LuaMessageEncoder::ToSigned(int valueIndex, int64_t lowest, int64_t highest, const char* typeName) {
    int64_t value = 0;
    // Lua integers are taken without passing through a double, which could not hold every value
    // above 2^53 exactly.
    if (lua_isinteger(L_, valueIndex)) {
        value = lua_tointeger(L_, valueIndex);
    } else if (lua_type(L_, valueIndex) == LUA_TNUMBER) {
        const double number = lua_tonumber(L_, valueIndex);
        // The range is tested before the cast because converting a double outside it is undefined.
        // -2^63 is a valid int64 but 2^63 is not, hence `<` on one side and `>=` on the other. NaN
        // fails the comparison with its floor, and infinities fail the range.
        if (number != std::floor(number) || number < -kTwoTo63 || number >= kTwoTo63) {
            Fail(std::string("integer expected, got ") + Got(valueIndex));
        }
        value = static_cast<int64_t>(number);
    } else if (lua_type(L_, valueIndex) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L_, valueIndex, &length);
        const auto [end, error] = std::from_chars(text, text + length, value);
        // The whole text must be decimal digits with an optional minus. "12" passes; "12.0", " 12"
        // and "0x10" do not, as parsing fails or stops before the end. Overflow is reported
        // through `error`.
        if (error != std::errc() || end != text + length || length == 0) {
            Fail(std::string("integer expected, got ") + Got(valueIndex));
        }
    } else {
        Fail(std::string("integer expected, got ") + Got(valueIndex));
    }
    if (value < lowest || value > highest) {
        Fail(std::to_string(value) + " is out of range for " + typeName);
    }
    return value;
}

// A negative Lua integer for a uint64 field stands for the same 64 bits (how a decoded value above
// 2^63 comes back), so it is taken as is; for narrower fields it is out of range.
uint64_t LuaMessageEncoder::ToUnsigned(int valueIndex, uint64_t highest, const char* typeName) {
    // Only a uint64 field has this limit, so it also decides whether negative Lua integers are
    // accepted.
    const bool wide = highest == UINT64_MAX;
    if (lua_isinteger(L_, valueIndex)) {
        const lua_Integer value = lua_tointeger(L_, valueIndex);
        if (value < 0 && !wide) {
            Fail(std::to_string(value) + " is out of range for " + typeName);
        }
        // For a wide field, -1 becomes 18446744073709551615.
        const auto bits = static_cast<uint64_t>(value);
        if (bits > highest) {
            Fail(std::to_string(value) + " is out of range for " + typeName);
        }
        return bits;
    }
    if (lua_type(L_, valueIndex) == LUA_TNUMBER) {
        const double number = lua_tonumber(L_, valueIndex);
        // The order matters: the last test casts to uint64, which is defined only once the earlier
        // ones have ruled out fractions, negatives and values from 2^64 up. The reading as 64 raw
        // bits is for Lua integers only, so the float -1.0 is refused even for uint64.
        if (number != std::floor(number) || number < 0 || number >= 2 * kTwoTo63 ||
            static_cast<uint64_t>(number) > highest) {
            Fail(std::string(typeName) + " expected, got " + Got(valueIndex));
        }
        return static_cast<uint64_t>(number);
    }
    if (lua_type(L_, valueIndex) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L_, valueIndex, &length);
        uint64_t value = 0;
        // Texts reach the full unsigned range, up to "18446744073709551615". A minus sign does not
        // parse for an unsigned type.
        const auto [end, error] = std::from_chars(text, text + length, value);
        if (error != std::errc() || end != text + length || length == 0 || value > highest) {
            Fail(std::string(typeName) + " expected, got " + Got(valueIndex));
        }
        return value;
    }
    Fail(std::string("integer expected, got ") + Got(valueIndex));
}

double LuaMessageEncoder::ToDouble(int valueIndex) {
    if (lua_type(L_, valueIndex) == LUA_TNUMBER) {
        return static_cast<double>(lua_tonumber(L_, valueIndex));
    }
    if (lua_type(L_, valueIndex) == LUA_TSTRING) {
        int converted = 0;
        // Lua's own number syntax applies here, wider than for integer fields: "1e3" gives 1000
        // and "0x10" gives 16. The flag is needed because a failed conversion also returns 0.
        const lua_Number number = lua_tonumberx(L_, valueIndex, &converted);
        if (converted) {
            return static_cast<double>(number);
        }
    }
    Fail(std::string("number expected, got ") + Got(valueIndex));
}

bool LuaMessageEncoder::ToBool(int valueIndex) {
    // Checked by type because Lua truthiness would turn 0 and "" into true.
    if (lua_type(L_, valueIndex) != LUA_TBOOLEAN) {
        Fail(std::string("boolean expected, got ") + Got(valueIndex));
    }
    return lua_toboolean(L_, valueIndex) != 0;
}

int LuaMessageEncoder::ToEnum(int valueIndex, const pb::FieldDescriptor& field) {
    const pb::EnumDescriptor& type = *field.enum_type();
    // A text is looked up as a name only, so "3" is not taken as the number 3.
    if (lua_type(L_, valueIndex) == LUA_TSTRING) {
        const pb::EnumValueDescriptor* value = type.FindValueByName(lua_tostring(L_, valueIndex));
        if (value == nullptr) {
            Fail("'" + std::string(lua_tostring(L_, valueIndex)) + "' is not a value of " + type.full_name());
        }
        return value->number();
    }
    // Goes through ToSigned, so 2.0 is accepted as 2 while 2.5 is refused.
    if (lua_type(L_, valueIndex) == LUA_TNUMBER) {
        // Enums are open: a number without a name passes unchanged.
        return static_cast<int>(ToSigned(valueIndex, INT32_MIN, INT32_MAX, "an enum"));
    }
    Fail(std::string("enum name or number expected, got ") + Got(valueIndex));
}

std::string LuaMessageEncoder::ToText(int valueIndex, const pb::FieldDescriptor& field) {
    return std::string(ToTextView(valueIndex, field));
}

// For a number, lua_tolstring replaces the stack slot with its text: 5 becomes "5" and 2.0 becomes
// "2.0". The table's own member is not touched, since the slot is a copy. Callers must not hand
// over a key that lua_next still needs.
std::string_view LuaMessageEncoder::ToTextView(int valueIndex, const pb::FieldDescriptor& field) {
    const int type = lua_type(L_, valueIndex);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        Fail(std::string("string expected, got ") + Got(valueIndex));
    }
    size_t length = 0;
    const char* text = lua_tolstring(L_, valueIndex, &length);
    // Built with the length, so zero bytes inside the text are kept.
    const std::string_view value(text, length);
    if (field.type() == pb::FieldDescriptor::TYPE_STRING &&
        field.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 && !IsValidUtf8(value)) {
        Fail("text is not valid UTF-8 (use a bytes field for raw bytes)");
    }
    return value;
}

void LuaMessageEncoder::CheckTable(int valueIndex, const char* what) {
    if (lua_type(L_, valueIndex) != LUA_TTABLE) {
        Fail(std::string(what) + " expected, got " + Got(valueIndex));
    }
}

void LuaMessageEncoder::EnsureStack(int slots) {
    // lua_checkstack answers false when the stack cannot grow, so the failure travels as an encode
    // error with its path.
    if (!lua_checkstack(L_, slots)) {
        Fail("nesting is too deep for the Lua stack");
    }
}

// Segments bring their own dot or brackets and are joined as they are. The text is built before
// the throw, while the PathSegment objects up the call chain still hold their parts.
void LuaMessageEncoder::Fail(const std::string& problem) const {
    std::string where;
    for (const std::string& segment : path_) {
        where += segment;
    }
    throw LuaMessageEncodeError(where + ": " + problem);
}

std::string LuaMessageEncoder::Got(int valueIndex) const {
    if (lua_type(L_, valueIndex) == LUA_TSTRING) {
        return "string '" + std::string(lua_tostring(L_, valueIndex)) + "'";
    }
    // Numbers are formatted by KeyText, because lua_tostring would turn the reported value into a
    // string on the stack.
    if (lua_type(L_, valueIndex) == LUA_TNUMBER) {
        return "number " + KeyText(valueIndex);
    }
    return luaL_typename(L_, valueIndex);
}

// Describes a value without changing it, for paths and error texts. Floats get six decimals, so a
// key 2.5 appears as [2.500000].
std::string LuaMessageEncoder::KeyText(int keyIndex) const {
    switch (lua_type(L_, keyIndex)) {
        case LUA_TNUMBER:
            if (lua_isinteger(L_, keyIndex)) {
                return std::to_string(lua_tointeger(L_, keyIndex));
            }
            return std::to_string(lua_tonumber(L_, keyIndex));
        case LUA_TSTRING:
            return std::string(lua_tostring(L_, keyIndex));
        case LUA_TBOOLEAN:
            return lua_toboolean(L_, keyIndex) ? "true" : "false";
        default:
            return luaL_typename(L_, keyIndex);
    }
}

}  // namespace slg::platform
