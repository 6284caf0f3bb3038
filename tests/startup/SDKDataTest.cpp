// SDKData: the settings asset of bundle "data", its defaults when missing or of another type, once only.
#include "support/TestClassRegistration.h"
#include "startup/SDKData.h"

#include <gtest/gtest.h>

#include "platform/assets/ScriptableObjectRegistry.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

// Some other settings type a build might ship under the same asset name by mistake.
class OtherSettings : public platform::ScriptableObject {
protected:
    void ReadFields(const rapidjson::Value&, const std::string&) override {}
};
const test::TestClassRegistration registerOther([] {
    platform::ScriptableObjectRegistry::Register<OtherSettings>("OtherSettings");
});

test::Bytes Asset(const std::string& type, const std::string& fields) {
    return test::ToBytes(R"({"type":")" + type + R"(","fields":)" + fields + "}");
}

TEST(SDKData, LoadsTheSettingsAssetOfBundleDataOnce) {
    test::StartupWorld world;
    world.PackagedBundle("data", {{"SDKConfig.asset", Asset("SDKConfig", R"({"Channel":"Huawei","OutLog":4})")}});
    SDKData& data = SDKData::Instance();
    EXPECT_FALSE(data.isInit);
    EXPECT_EQ(data.SDKCfg, nullptr);
    EXPECT_EQ(data.Config().Channel, "Google");  // read before Init: the defaults

    data.Init();
    ASSERT_TRUE(data.isInit);
    ASSERT_NE(data.SDKCfg, nullptr);
    EXPECT_EQ(data.SDKCfg->Channel, "Huawei");
    EXPECT_EQ(data.SDKCfg->GetLogLevel(), eLogType::DEBUG);
    const auto first = data.SDKCfg;
    data.Init();
    EXPECT_EQ(data.SDKCfg, first);
}

TEST(SDKData, MissingOrForeignSettingsGiveTheDefaults) {
    const std::map<std::string, test::Bytes> bundles[] = {
        {},                                                                        // no "data" bundle
        {{"Other.asset", Asset("SDKConfig", R"({"Channel":"Huawei"})")}},          // no asset of that name
        {{"SDKConfig.asset", Asset("OtherSettings", "{}")}},                       // another type
        {{"SDKConfig.asset", Asset("SDKConfig", R"({"Channel":7})")}},            // unreadable
    };
    for (const auto& entries : bundles) {
        test::StartupWorld world;
        if (!entries.empty()) world.PackagedBundle("data", entries);
        SDKData::Instance().Init();
        ASSERT_NE(SDKData::Instance().SDKCfg, nullptr);
        EXPECT_EQ(SDKData::Instance().SDKCfg->Channel, "Google");
        EXPECT_EQ(SDKData::Instance().SDKCfg->OutLog, eLogType::NOT);
    }
}

}  // namespace
}  // namespace slg
