// SDKConfig: the settings asset's fields, their defaults and their errors.
#include "startup/SDKConfig.h"

#include <gtest/gtest.h>

#include "platform/assets/AssetError.h"

namespace slg {
namespace {

// Checks how settings JSON becomes an SDKConfig. Decode copies the text to bytes, lets
// ScriptableObject build the object and casts it to SDKConfig, giving null if the object is of
// another type. A field of the wrong kind throws AssetError, so no half-filled object comes back,
// while a field left out keeps the default that the first test pins down.
std::shared_ptr<SDKConfig> Decode(const std::string& json) {
    const std::vector<uint8_t> bytes(json.begin(), json.end());
    return std::dynamic_pointer_cast<SDKConfig>(platform::ScriptableObject::Decode("SDKConfig", bytes));
}

TEST(SDKConfig, DefaultsOfABuildWithoutSettings) {
    const SDKConfig config;
    EXPECT_EQ(config.Channel, "Google");
    EXPECT_EQ(config.Lang, "ZH");
    EXPECT_TRUE(config.LoginSDK);
    EXPECT_TRUE(config.LoginGuest);
    EXPECT_TRUE(config.LoginAccount);
    EXPECT_FALSE(config.LoginStable);
    EXPECT_FALSE(config.LoginBeta);
    EXPECT_FALSE(config.LoadCSV);
    EXPECT_EQ(config.GetLogLevel(), eLogType::NOT);
    EXPECT_FLOAT_EQ(config.SDKVersion, 0.05f);
}

TEST(SDKConfig, SettingsAssetOverridesTheFieldsItNames) {
    // "Unrelated" is not a field of the class and holds an array, so this also shows that unknown
    // names are passed over without an error.
    auto config = Decode(R"({"type":"SDKConfig","fields":{"Channel":"Huawei","LoginSDK":false,
        "LoginStable":true,"OutLog":3,"SDKVersion":1.5,"Unrelated":[1,2]}})");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Channel, "Huawei");
    EXPECT_FALSE(config->LoginSDK);
    EXPECT_TRUE(config->LoginStable);
    EXPECT_EQ(config->GetLogLevel(), eLogType::INFO);
    EXPECT_FLOAT_EQ(config->SDKVersion, 1.5f);
    EXPECT_EQ(config->Lang, "ZH");  // not named: default
    EXPECT_TRUE(config->LoginGuest);
}

TEST(SDKConfig, LogLevelByNumberOrName) {
    // Number 3 is covered by the override test above. The names are accepted in capitals ("DEBUG")
    // as well as in small letters ("warn").
    const std::pair<const char*, eLogType> cases[] = {
        {"0", eLogType::NOT},      {"1", eLogType::ERROR},         {"2", eLogType::WARN},
        {"4", eLogType::DEBUG},    {"\"DEBUG\"", eLogType::DEBUG}, {"\"warn\"", eLogType::WARN},
        {"\"NOT\"", eLogType::NOT}};
    for (const auto& [json, level] : cases) {
        auto config = Decode(std::string(R"({"type":"SDKConfig","fields":{"OutLog":)") + json + "}}");
        EXPECT_EQ(config->OutLog, level) << json;
    }
}

TEST(SDKConfig, FieldsOfTheWrongKindAreRefusedByName) {
    // One field is wrong in each case. OutLog 5 is one past DEBUG, which is 4, and the text "0.05"
    // is refused for SDKVersion although it spells the default number.
    const char* cases[] = {
        R"({"type":"SDKConfig","fields":{"Channel":5}})",
        R"({"type":"SDKConfig","fields":{"LoginSDK":"true"}})",
        R"({"type":"SDKConfig","fields":{"OutLog":5}})",
        R"({"type":"SDKConfig","fields":{"OutLog":"VERBOSE"}})",
        R"({"type":"SDKConfig","fields":{"SDKVersion":"0.05"}})",
    };
    for (const char* json : cases) {
        EXPECT_THROW(Decode(json), platform::AssetError) << json;
    }
}

}  // namespace
}  // namespace slg
