// JsonMember: member lookups on RapidJSON objects that read the same whatever the object's constness
// (the library's own iterator comparisons are ambiguous under C++20 with non-const documents).
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>

namespace slg {

class JsonMember {
  public:
    // The member's value, or nullptr when `object` is no object or has no such member.
    static const rapidjson::Value* Find(const rapidjson::Value& object, const char* name);
    // The member when it is a JSON string; none otherwise.
    static std::optional<std::string> String(const rapidjson::Value& object, const char* name);
    // The member "turned into text": a string as it is, any other value in its compact JSON spelling
    // (so 15 and "15" both read as "15"); none when absent.
    static std::optional<std::string> AsText(const rapidjson::Value& object, const char* name);
    // A value in its compact JSON spelling.
    static std::string Write(const rapidjson::Value& value);
};

}  // namespace slg
