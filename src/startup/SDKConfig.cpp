// SDKConfig: reading the settings asset's fields, and its registration as the settings type "SDKConfig".
#include "startup/SDKConfig.h"
#include "platform/reflect/EnumBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/ClassBuilder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/assets/AssetError.h"
#include "platform/assets/ScriptableObjectRegistry.h"

namespace slg {

// Settings assets of this type load from bundles; the scripts see the settings and the log levels.
void RegisterSDKConfig() {
    platform::ScriptableObjectRegistry::Register<SDKConfig>(SDKConfig::kTypeName);
    platform::Reflect::Enum<eLogType>("eLogType")
        .Value("DEBUG", eLogType::DEBUG)
        .Value("INFO", eLogType::INFO)
        .Value("WARN", eLogType::WARN)
        .Value("ERROR", eLogType::ERROR)
        .Value("NOT", eLogType::NOT);
    // These field names are the same strings ReadFields looks up in the asset; keep both lists
    // alike when adding a setting.
    platform::Reflect::Class<SDKConfig>("SDKConfig")
        .Base<platform::ScriptableObject>()
        .Field("Channel", &SDKConfig::Channel, false)
        .Field("Lang", &SDKConfig::Lang, false)
        .Field("LoginSDK", &SDKConfig::LoginSDK, false)
        .Field("LoginGuest", &SDKConfig::LoginGuest, false)
        .Field("LoginAccount", &SDKConfig::LoginAccount, false)
        .Field("LoginStable", &SDKConfig::LoginStable, false)
        .Field("LoginBeta", &SDKConfig::LoginBeta, false)
        .Field("LoadCSV", &SDKConfig::LoadCSV, false)
        .Field("OutLog", &SDKConfig::OutLog, false)
        .Field("SDKVersion", &SDKConfig::SDKVersion, false)
        .Method("GetLogLevel", &SDKConfig::GetLogLevel);
}

namespace {
// Being noreturn, it lets the readers use a value right after their kind check. Label "SDKConfig"
// and field "LoadCSV" give: SDKConfig: field "LoadCSV" must be true or false.
[[noreturn]] void WrongKind(const std::string& label, const char* field, const char* wanted) {
    throw platform::AssetError(label + ": field \"" + field + "\" must be " + wanted);
}

// An absent member leaves target untouched, but a present null is refused like any other non-text.
// An empty text does replace the default. fields must be a JSON object, as FindMember requires.
void ReadText(const rapidjson::Value& fields, const char* name, const std::string& label, std::string& target) {
    auto it = fields.FindMember(name);
    if (it == fields.MemberEnd()) return;
    if (!it->value.IsString()) WrongKind(label, name, "a text");
    target.assign(it->value.GetString(), it->value.GetStringLength());
}

// Strict about the kind: 1 or "true" raises the error and is not converted.
void ReadFlag(const rapidjson::Value& fields, const char* name, const std::string& label, bool& target) {
    auto it = fields.FindMember(name);
    if (it == fields.MemberEnd()) return;
    if (!it->value.IsBool()) WrongKind(label, name, "true or false");
    target = it->value.GetBool();
}

}  // namespace

// Leaves out unchanged whenever it returns false. The number 3 and the text "info" both give INFO;
// 3.0, 7 and the text "3" are refused.
bool SDKConfig::ParseLogType(const rapidjson::Value& value, eLogType& out) {
    static constexpr std::array<std::pair<const char*, eLogType>, 5> kNames{{
        {"NOT", eLogType::NOT}, {"ERROR", eLogType::ERROR}, {"WARN", eLogType::WARN},
        {"INFO", eLogType::INFO}, {"DEBUG", eLogType::DEBUG}}};
    if (value.IsInt()) {
        const int number = value.GetInt();
        // Guards the cast below, so the bounds must follow eLogType if a level is added.
        if (number < 0 || number > 4) return false;
        out = static_cast<eLogType>(number);
        return true;
    }
    if (!value.IsString()) return false;
    std::string upper(value.GetString(), value.GetStringLength());
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const auto& [name, type] : kNames) {
        if (upper == name) {
            out = type;
            return true;
        }
    }
    return false;
}

// Members are overwritten one after another, so an error thrown midway leaves the earlier ones
// already changed: a wrong "LoadCSV" comes after "Channel" and the login flags are set.
void SDKConfig::ReadFields(const rapidjson::Value& fields, const std::string& label) {
    ReadText(fields, "Channel", label, Channel);
    ReadText(fields, "Lang", label, Lang);
    ReadFlag(fields, "LoginSDK", label, LoginSDK);
    ReadFlag(fields, "LoginGuest", label, LoginGuest);
    ReadFlag(fields, "LoginAccount", label, LoginAccount);
    ReadFlag(fields, "LoginStable", label, LoginStable);
    ReadFlag(fields, "LoginBeta", label, LoginBeta);
    ReadFlag(fields, "LoadCSV", label, LoadCSV);
    if (auto it = fields.FindMember("OutLog"); it != fields.MemberEnd()) {
        if (!ParseLogType(it->value, OutLog)) WrongKind(label, "OutLog", "0 to 4 or a log type name");
    }
    if (auto it = fields.FindMember("SDKVersion"); it != fields.MemberEnd()) {
        // Whole numbers pass too: 1 becomes 1.0f. The double is narrowed to float, so compare
        // SDKVersion with float values.
        if (!it->value.IsNumber()) WrongKind(label, "SDKVersion", "a number");
        SDKVersion = static_cast<float>(it->value.GetDouble());
    }
}

}  // namespace slg
