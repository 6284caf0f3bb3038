// AssetJson: RapidJSON with labelled errors.
#include "platform/assets/AssetJson.h"
#include "platform/base/JsonNesting.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/assets/AssetError.h"

namespace slg::platform {

// Wraps RapidJSON so that the asset decoders get either a usable value or an AssetError whose text
// starts with the caller's label. ParseObject turns the raw bytes into a document with an object
// at its root, and the field readers then work on values inside that document. They all look
// members up through Find and differ in what they do when a key is absent: throw, return the
// fallback or return nullptr. Returned pointers and references point into the document, so it has
// to outlive them.
rapidjson::Document AssetJson::ParseObject(const std::vector<uint8_t>& bytes, const std::string& label) {
    size_t start = 0;
    // Skips a UTF-8 byte order mark, which the parser would otherwise meet as text before the
    // opening brace.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    rapidjson::Document document;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start);
    // The depth is checked before parsing because later walks over the tree, such as the Accept
    // call in Write, recurse once per level.
    if (!JsonNesting::Within(text)) throw AssetError(label + ": nests too deeply");
    // The iterative mode keeps the parser's own state off the call stack. Strings are copied into
    // the document, so the bytes may go away afterwards.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        // The offset counts from the first byte after a skipped byte order mark, so it is 3 lower
        // than the position in such a file.
        throw AssetError(label + ": not valid JSON (" +
                         rapidjson::GetParseError_En(document.GetParseError()) + " at offset " +
                         std::to_string(document.GetErrorOffset()) + ")");
    }
    if (!document.IsObject()) throw AssetError(label + ": expected a JSON object");
    return document;
}

// A value that is not an object reads as having no members, because FindMember requires an object.
// A member holding JSON null still gives a non-null pointer.
const AssetJson::Value* AssetJson::Find(const Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

// Only presence is checked here: JSON null passes, and the caller has to test the kind.
const AssetJson::Value& AssetJson::Require(const Value& object, const char* key, const std::string& label) {
    const Value* value = Find(object, key);
    if (value == nullptr) throw AssetError(label + ": missing \"" + key + "\"");
    return *value;
}

// JSON null counts as absent here, whereas Number, Array and Object reject it as the wrong kind.
std::string AssetJson::String(const Value& object, const char* key, const std::string& label,
                              const std::string& fallback) {
    const Value* value = Find(object, key);
    if (value == nullptr || value->IsNull()) return fallback;
    if (!value->IsString()) throw AssetError(label + ": \"" + key + "\" must be a text");
    // The explicit length keeps text after an embedded NUL character.
    return std::string(value->GetString(), value->GetStringLength());
}

std::string AssetJson::RequireString(const Value& object, const char* key, const std::string& label) {
    const Value& value = Require(object, key, label);
    if (!value.IsString()) throw AssetError(label + ": \"" + key + "\" must be a text");
    return std::string(value.GetString(), value.GetStringLength());
}

double AssetJson::Number(const Value& object, const char* key, const std::string& label, double fallback) {
    const Value* value = Find(object, key);
    if (value == nullptr) return fallback;
    if (!value->IsNumber()) throw AssetError(label + ": \"" + key + "\" must be a number");
    return value->GetDouble();
}

// Gives nullptr only for an absent key; an empty list comes back as a valid pointer, so callers
// can test the pointer and then loop.
const AssetJson::Value* AssetJson::Array(const Value& object, const char* key, const std::string& label) {
    const Value* value = Find(object, key);
    if (value == nullptr) return nullptr;
    if (!value->IsArray()) throw AssetError(label + ": \"" + key + "\" must be a list");
    return value;
}

const AssetJson::Value* AssetJson::Object(const Value& object, const char* key, const std::string& label) {
    const Value* value = Find(object, key);
    if (value == nullptr) return nullptr;
    if (!value->IsObject()) throw AssetError(label + ": \"" + key + "\" must be an object");
    return value;
}

// The fallback is returned as it is, without comparing its length with the count.
std::vector<float> AssetJson::Floats(const Value& object, const char* key, size_t count,
                                     const std::string& label, std::vector<float> fallback) {
    const Value* value = Find(object, key);
    if (value == nullptr) return fallback;
    return FloatList(*value, count, label + ": \"" + key + "\"");
}

// All or nothing: with a count of 4, both [0, 0, 64] and [0, 0, 64, "64"] throw, so a caller can
// index the result up to the count without checking.
std::vector<float> AssetJson::FloatList(const Value& value, size_t count, const std::string& label) {
    if (!value.IsArray() || value.Size() != count) {
        throw AssetError(label + " must be a list of " + std::to_string(count) + " numbers");
    }
    std::vector<float> numbers;
    numbers.reserve(count);
    for (const auto& item : value.GetArray()) {
        if (!item.IsNumber())
            throw AssetError(label + " must be a list of " + std::to_string(count) + " numbers");
        numbers.push_back(static_cast<float>(item.GetDouble()));
    }
    return numbers;
}

std::string AssetJson::Write(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace slg::platform
