// AssetJson: parsing the JSON asset formats with errors that name the asset and the field.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

class AssetJson {
  public:
    using Value = rapidjson::Value;

    // Parses the bytes as one JSON object; throws AssetError "<label>: ..." when it is not.
    static rapidjson::Document ParseObject(const std::vector<uint8_t>& bytes, const std::string& label);

    // Member access for required and optional fields; a field of the wrong kind is an error.
    static const Value* Find(const Value& object, const char* key);
    static const Value& Require(const Value& object, const char* key, const std::string& label);
    static std::string String(const Value& object, const char* key, const std::string& label,
                              const std::string& fallback);
    static std::string RequireString(const Value& object, const char* key, const std::string& label);
    static double Number(const Value& object, const char* key, const std::string& label, double fallback);
    static const Value* Array(const Value& object, const char* key, const std::string& label);
    static const Value* Object(const Value& object, const char* key, const std::string& label);

    // A fixed-length list of numbers, e.g. [x, y, width, height]; `fallback` when the key is absent.
    static std::vector<float> Floats(const Value& object, const char* key, size_t count,
                                     const std::string& label, std::vector<float> fallback);
    static std::vector<float> FloatList(const Value& value, size_t count, const std::string& label);

    // Writes a value back as compact JSON text (settings assets keep their fields this way).
    static std::string Write(const Value& value);
};

}  // namespace slg::platform
