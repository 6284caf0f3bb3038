// JsonMember: const lookups and the text form of JSON values.
#include "startup/JsonMember.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace slg {

// Lets callers read members of parsed JSON without checking types first: the named lookups go
// through Find, which answers nullptr for a non-object, so String and AsText only have to turn a
// missing or unsuitable member into an empty optional.
const rapidjson::Value* JsonMember::Find(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    if (it == object.MemberEnd()) return nullptr;
    return &it->value;
}

std::optional<std::string> JsonMember::String(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = Find(object, name);
    if (value == nullptr || !value->IsString()) return std::nullopt;
    // The explicit length keeps a text with embedded NUL characters whole.
    return std::string(value->GetString(), value->GetStringLength());
}

std::optional<std::string> JsonMember::AsText(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = Find(object, name);
    if (value == nullptr) return std::nullopt;
    // Write would add quotes and escapes to a string, so it is returned raw. A JSON null counts as
    // present and reads as "null".
    if (value->IsString()) return std::string(value->GetString(), value->GetStringLength());
    return Write(*value);
}

std::string JsonMember::Write(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace slg
