// The iOS bridge against the local services: a login handed in by the SDK is checked with the platform
// service, the session is opened on the game servers and the result goes back to the SDK as
// "onCsLoginCb"; refusals, bad data and network failures become tips; tracking points carry a running
// number that survives a restart and are retried in three passes 30 seconds apart.
#include "startup/IosHelper.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "LoopbackServices.h"
#include "luahost/LuaHelp.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/NativeSdk.h"
#include "startup/GUtils.h"
#include "startup/HttpEnvelope.h"
#include "startup/LD.h"
#include "startup/SDKHelp.h"
#include "startup/StartupSettings.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

using platform::NativeSdk;
using std::chrono::milliseconds;

constexpr const char* kApplePath = "/g/sdkv2/iosuseri.jsp";
constexpr const char* kGooglePath = "/g/sdkv2/gguseri.jsp";
constexpr const char* kFacebookPath = "/g/sdkv2/fbuseri.jsp";
constexpr const char* kSessionPath = "/g/slg/cslgi.jsp";
constexpr const char* kUploadPath = "/g/f/upi.jsp";

class IosHelperTest : public ::testing::Test {
  protected:
    void SetUp() override { UseServers(services.BaseUrl(), services.BaseUrl()); }

    static void UseServers(const std::string& platformBase, const std::string& gameBase) {
        StartupSettings settings = StartupSettings::Defaults();
        settings.platform_primary = settings.platform_backup = platformBase;
        settings.production_primary = settings.production_backup = gameBase;
        StartupSettings::Install(settings);
    }

    // Delivers an SDK message the way the native side does: to the SDKHelp object's SDKCall.
    void FromSdk(const std::string& message) {
        if (sdk == nullptr)
            sdk = platform::SceneObject::Create(SDKHelp::kObjectName)->AddComponent<SDKHelp>();
        sdk->SDKCall(message);
    }

    // The messages the bridge handed on to the SDK (the login results).
    static std::vector<std::string> ToSdk() {
        std::vector<std::string> messages;
        for (const auto& command : NativeSdk::Commands()) {
            if (command.route == NativeSdk::Route::IosMessage) messages.push_back(command.param);
        }
        return messages;
    }

    // The decrypted form text of the n-th request to `path`; the services record it once the answer
    // is out, which may be just after the client has it.
    std::string Decoded(const char* path, std::size_t n = 0) {
        std::string decoded;
        test::PumpUntil([&] {
            const auto records = services.Requests().ForPath(path);
            if (records.size() > n) decoded = records[n].decoded;
            return !decoded.empty();
        });
        return decoded;
    }

    bool WaitForTip(const std::string& msgid) {
        return test::PumpUntil([&] { return world.Logged("[IosHelper] ShowTipsEx " + msgid); });
    }

    test::StartupWorld world{platform::RuntimePlatform::IPhonePlayer};
    test::LoopbackServices services;
    SDKHelp* sdk = nullptr;
};

TEST_F(IosHelperTest, AnAppleLoginIsCheckedThenItsSessionOpenedAndHandedBackToTheSdk) {
    const std::string login = R"({"cmd":"onSdkCallCsLogin","cpid":"apple","token":"identity 1"})";
    FromSdk(login);
    ASSERT_TRUE(test::PumpUntil([] { return !ToSdk().empty(); }));

    // The servers saw the decrypted form texts: the login JSON URL-encoded, then the common pairs.
    const std::string check = Decoded(kApplePath);
    EXPECT_EQ(check.rfind("&logininfo=" + GUtils::UrlEncode(login) + "&&appv=", 0), 0u) << check;
    EXPECT_NE(check.find("&contype=wifi&cslang="), std::string::npos) << check;
    const std::string withMid =
        R"({"cmd":"onSdkCallCsLogin","cpid":"apple","token":"identity 1","mid":"10001"})";
    const std::string session = Decoded(kSessionPath);
    EXPECT_EQ(session.rfind("&logininfo=" + GUtils::UrlEncode(withMid) + "&&", 0), 0u) << session;
    EXPECT_EQ(services.Requests().ForPath(kApplePath).size(), 1u);
    EXPECT_EQ(services.Requests().ForPath(kSessionPath).size(), 1u);

    // "cmd" is replaced in place, not written a second time.
    EXPECT_EQ(ToSdk(), std::vector<std::string>{R"({"cmd":"onCsLoginCb","cpid":"apple","token":"identity 1",)"
                                                R"("mid":"10001","gec":"dev-session-10001"})"});
    // The waiting indicator opened and closed around each of the two requests; the scripts never see
    // the login message itself.
    EXPECT_EQ(world.CountContaining("[IosHelper] ShowWait"), 2);
    EXPECT_EQ(world.CountContaining("[IosHelper] CloseWait"), 2);
    EXPECT_EQ(world.CountContaining("ShowTipsEx"), 0);
}

TEST_F(IosHelperTest, EachProviderHasItsCheckPathAndOthersSendNothing) {
    const std::pair<const char*, const char*> providers[] = {
        {"google", kGooglePath}, {"facebook", kFacebookPath}, {"apple", kApplePath}};
    for (const auto& [cpid, path] : providers) {
        services.Requests().Clear();
        NativeSdk::ClearCommands();
        IosHelper::CpLogin(std::string(R"({"cpid":")") + cpid + "\"}");
        ASSERT_TRUE(test::PumpUntil([] { return !ToSdk().empty(); })) << cpid;
        EXPECT_EQ(services.Paths(), (std::vector<std::string>{path, kSessionPath})) << cpid;
    }
    world.ClearLines();
    services.Requests().Clear();
    IosHelper::CpLogin(R"({"cpid":"twitter"})");
    IosHelper::CpLogin("not json");
    test::PumpFor(milliseconds(100));
    EXPECT_TRUE(services.Paths().empty());
    EXPECT_EQ(world.CountContaining("ShowWait"), 0);
}

TEST_F(IosHelperTest, SessionAnswersDecideBetweenTheGameCodeTheAccountAndATip) {
    struct Case {
        const char* answer;
        const char* toSdk;  // "" when a tip is shown instead
        const char* tip;
    } cases[] = {
        {R"({"retcode":"0","gec":"g1"})", R"({"cpid":"google","mid":"10001","gec":"g1","cmd":"onCsLoginCb"})",
         ""},
        {R"({"retcode":0,"gec":"g2"})", R"({"cpid":"google","mid":"10001","gec":"g2","cmd":"onCsLoginCb"})",
         ""},
        {R"({"retcode":"1","nickname":"Ann","u":"77","p":"tok"})",
         R"({"cpid":"google","mid":"10001","cmd":"onCsLoginCb","nickname":"Ann","userid":"77",)"
         R"("token":"tok"})",
         ""},
        {R"({"retcode":"2"})", "", "MSG_LOGIN_CHECK_FAIL"},
        // A session answer without a whole-number "retcode" grants no login.
        {R"({"gec":"g3"})", "", "MSG_LOGIN_CHECK_FAIL"},
        {R"({"retcode":"ok"})", "", "MSG_LOGIN_CHECK_FAIL"},
        {R"({"retcode":1.5})", "", "MSG_LOGIN_CHECK_FAIL"},
        // A decrypted answer that is no JSON object is bad data.
        {"retcode=0", "", "MSG_LOGIN_DATA_FAIL"},
        {"", "", "MSG_LOGIN_DATA_FAIL"},
    };
    for (const auto& c : cases) {
        world.ClearLines();
        NativeSdk::ClearCommands();
        services.Answers().SetPlatformAnswer(kSessionPath, c.answer);
        IosHelper::CpLogin(R"({"cpid":"google"})");
        if (*c.toSdk) {
            ASSERT_TRUE(test::PumpUntil([] { return !ToSdk().empty(); })) << c.answer;
            EXPECT_EQ(ToSdk(), std::vector<std::string>{c.toSdk}) << c.answer;
        } else {
            ASSERT_TRUE(WaitForTip(c.tip)) << c.answer;
            EXPECT_TRUE(ToSdk().empty()) << c.answer;
        }
        EXPECT_EQ(world.CountContaining("[IosHelper] CloseWait"), 2) << c.answer;
    }
}

TEST_F(IosHelperTest, CheckFailuresShowTheirTipAndOpenNoSession) {
    struct Case {
        const char* answer;  // of the Google check; nullptr: the servers answer 500
        const char* tip;
    } cases[] = {
        {R"({"code":"1","id":"5"})", "MSG_LOGIN_CHECK_FAIL"},
        {R"({"id":"5"})", "MSG_LOGIN_CHECK_FAIL"},
        {"[1,2", "MSG_LOGIN_DATA_FAIL"},
        {nullptr, "MSG_LOGIN_NETWORK_FAIL"},
    };
    for (const auto& c : cases) {
        world.ClearLines();
        services.Requests().Clear();
        services.Faults().Clear();
        if (c.answer) {
            services.Answers().SetPlatformAnswer(kGooglePath, c.answer);
        } else {
            services.Faults().Add(std::string(kGooglePath) + ":status=500");
        }
        IosHelper::CpLogin(R"({"cpid":"google"})");
        ASSERT_TRUE(WaitForTip(c.tip)) << c.tip;
        EXPECT_TRUE(services.Requests().ForPath(kSessionPath).empty()) << c.tip;
        EXPECT_EQ(world.CountContaining("[IosHelper] CloseWait"), 1) << c.tip;
    }
    // A network failure tried both servers once each (one pass: start, other, start again).
    EXPECT_EQ(services.Paths(kGooglePath).size(), 3u);
}

TEST_F(IosHelperTest, TrackingPointsCarryARunningNumberThatSurvivesARestart) {
    const auto uploadNumber = [&](std::size_t request) {
        const std::string form = Decoded(kUploadPath, request);
        const std::string body = "&smsBody=";
        const auto at = form.find(body);
        if (form.rfind("&wcmd=51&smsResult=1&smsNum=upislg" + body, 0) != 0) return "unexpected form " + form;
        const auto end = form.find('&', at + body.size());
        rapidjson::Document point;
        point.Parse(GUtils::UrlDecode(form.substr(at + body.size(), end - at - body.size())).c_str());
        if (!point.IsObject() || !point.HasMember("idx")) return "no idx in " + form;
        return std::string(point["idx"].GetString()) + " " + point["tag"].GetString();
    };
    LuaHelp::Upload("TP_launch", "");
    EXPECT_EQ(uploadNumber(0), "1 TP_launch");
    FromSdk(R"({"cmd":"onSdkCallCsUpload","tag":"T2","msg":"m"})");
    EXPECT_EQ(uploadNumber(1), "2 T2");
    EXPECT_EQ(LD::GetItemInt(IosHelper::kUploadIdxKey), 2);

    IosHelper::ResetForTests();  // a new process on the same device
    LuaHelp::Upload("TP_launch", "");
    EXPECT_EQ(uploadNumber(2), "3 TP_launch");
    EXPECT_TRUE(world.Logged("decoded data:{\"code\":\"0\"}"));
    EXPECT_TRUE(NativeSdk::Commands().empty()) << "iOS tracking points do not go to the SDK";
}

TEST_F(IosHelperTest, AnUploadThatNeverSucceedsMakesThreePassesThirtySecondsApart) {
    services.Faults().Add(std::string(kUploadPath) + ":status=503");
    IosHelper::Upload(R"({"cmd":"upload","tag":"T","msg":""})");
    const auto attempts = [&] { return services.Paths(kUploadPath).size(); };
    ASSERT_TRUE(test::PumpUntil([&] { return attempts() == 3; }));
    for (const std::size_t after : {6u, 9u}) {
        test::PumpFor(milliseconds(50));
        EXPECT_EQ(attempts(), after - 3);
        world.Clock().Advance(29.9);
        test::PumpFor(milliseconds(50));
        EXPECT_EQ(attempts(), after - 3) << "the pause is 30 seconds";
        world.Clock().Advance(0.1);
        ASSERT_TRUE(test::PumpUntil([&] { return attempts() == after; }));
    }
    ASSERT_TRUE(test::PumpUntil([&] { return world.Logged("[IosHelper] [OnUploadCallBack] param=503"); }));
    world.Clock().Advance(60);
    test::PumpFor(milliseconds(100));
    EXPECT_EQ(attempts(), 9u) << "given up after three passes";
    EXPECT_FALSE(world.Logged("decoded data:"));
}

TEST_F(IosHelperTest, RequestBodiesAreScrambledEnvelopes) {
    IosHelper::Upload(R"({"cmd":"upload","tag":"T","msg":""})");
    ASSERT_TRUE(test::PumpUntil([&] { return !services.Requests().ForPath(kUploadPath).empty(); }));
    const std::string body = services.Requests().ForPath(kUploadPath)[0].body;
    ASSERT_GT(body.size(), 300u);
    const std::string plain = HttpEnvelope::Scramble(body);
    EXPECT_EQ(plain.rfind("{\"dt\":", 0), 0u) << "the first byte is XORed with 0";
    for (const std::size_t i : {256u, 257u}) {
        EXPECT_EQ(static_cast<unsigned char>(body[i]),
                  static_cast<unsigned char>(plain[i]) ^ static_cast<unsigned char>(i & 0xFF))
            << i;
    }
}

TEST_F(IosHelperTest, IosUploadsThroughTheSdkCallAndTheLoginResultLeaveTheShell) {
    EXPECT_EQ(LuaHelp::CallSDKEx(R"({"cmd":"upload","tag":"T","msg":""})"), "{}");
    ASSERT_TRUE(test::PumpUntil([&] { return !services.Requests().ForPath(kUploadPath).empty(); }));
    const std::string result = R"({"cmd":"onCsLoginCb","gec":"x"})";
    EXPECT_EQ(LuaHelp::CallSDKEx(result), "{}");
    EXPECT_EQ(ToSdk(), std::vector<std::string>{result});
    EXPECT_EQ(LuaHelp::CallSDKEx(R"({"cmd":"getAppParam"})"), "{}");
    EXPECT_EQ(NativeSdk::Commands().size(), 1u) << "other commands stay in the shell";
}

}  // namespace
}  // namespace slg
