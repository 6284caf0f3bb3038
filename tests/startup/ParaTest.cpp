// Para: endpoint choice, the start-up request text, the system parameters, the device id, the envelope.
#include "startup/Para.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <set>

#include "platform/codec/Base64.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/sdk/NativeSdk.h"
#include "startup/HttpEnvelope.h"
#include "startup/LD.h"
#include "startup/SDKData.h"
#include "startup/StartupSettings.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

using platform::NativeSdk;
using platform::RuntimePlatform;

// Pins down what Para sends at start-up: which server address it picks, how it builds the request
// text from version, ids, platform and device data, and how that text is wrapped in and recovered
// from the encrypted envelope. The tests steer it through process-wide state: the installed
// StartupSettings, the SDKData configuration set here, stored preferences, the fake native bridge
// and the world's clock. Each test that touches this state builds a StartupWorld first, and the
// table-driven ones with differing platforms build one per case.
void UseChannel(const std::string& channel, bool loginStable = false) {
    auto config = std::make_shared<SDKConfig>();
    config->Channel = channel;
    config->LoginStable = loginStable;
    SDKData::Instance().SDKCfg = config;
}

// Reads one text member of a JSON object. The member must exist and be a string, since rapidjson
// asserts otherwise; use it only on envelopes known to be well formed.
std::string Member(const std::string& json, const char* name) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    return document[name].GetString();
}

// "Google" selects the production pair and the other channels the test pair; an even index then
// takes the first address and an odd one the second. Index 7 on "Google" is odd and so lands on
// prod-b. Counting the index up on each retry therefore alternates between the two servers.
TEST(Para, EndpointDependsOnChannelAndParityOfTheIndex) {
    test::StartupWorld world;
    StartupSettings settings = StartupSettings::Defaults();
    settings.production_primary = "http://prod-a.example:81";
    settings.production_backup = "https://prod-b.example";
    settings.test_a = "http://test-a.example";
    settings.test_b = "http://test-b.example:8080";
    StartupSettings::Install(settings);

    struct Case {
        const char* channel;
        int idx;
        const char* url;
    } cases[] = {
        {"Google", 0, "http://prod-a.example:81/g/slg/chk.jsp"},
        {"Google", 1, "https://prod-b.example/g/slg/chk.jsp"},
        {"Google", 2, "http://prod-a.example:81/g/slg/chk.jsp"},
        {"Google", 7, "https://prod-b.example/g/slg/chk.jsp"},
        {"google", 0, "http://test-a.example/g/slg/chk.jsp"},  // the channel name is compared exactly
        {"Huawei", 0, "http://test-a.example/g/slg/chk.jsp"},
        {"Huawei", 3, "http://test-b.example:8080/g/slg/chk.jsp"},
    };
    for (const auto& c : cases) {
        UseChannel(c.channel);
        EXPECT_EQ(Para::GetUpdateUrl(c.idx), c.url) << c.channel << " " << c.idx;
    }
    // Index 3 comes from the last case in the table; the message shows that the index is logged as
    // passed in, not reduced to its parity.
    EXPECT_TRUE(world.Logged("ConstData.Para, GetUpdateUrl, idx=3"));
}

// No channel is set here, so the lookup has to work without a loaded configuration. The default
// channel leads to the production pair, and the odd index 1 picks its backup.
TEST(Para, EndpointBeforeTheSettingsAssetIsLoadedUsesTheDefaultChannel) {
    test::StartupWorld world;
    EXPECT_EQ(Para::GetUpdateUrl(1), StartupSettings::Current().production_backup + "/g/slg/chk.jsp");
}

// A version counts only when it splits into exactly four parts at the dots. The first three are
// joined, so "1.0.49.0102_03" gives "1" + "0" + "49" = "1049", and the fourth is taken unchanged.
// Three or five parts give "0" for both, while "..." has four parts that are all empty and so
// gives empty texts.
TEST(Para, VersionPartsOfTheRequest) {
    struct Case {
        const char* version;
        const char* appv;
        const char* binv;
    } cases[] = {
        {"1.0.00.0000000", "1000", "0000000"},
        {"1.0.49.0102_03", "1049", "0102_03"},
        {"2.1.3", "0", "0"},
        {"1.2.3.4.5", "0", "0"},
        {"", "0", "0"},
        {"...", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Para::AppVersionPart(c.version), c.appv) << c.version;
        EXPECT_EQ(Para::BinVersionPart(c.version), c.binv) << c.version;
    }
}

TEST(Para, StartupFormOnTheDesktop) {
    test::StartupWorld world;
    world.SetPackagedVersion("1.0.00.0000000");
    platform::Application::SetSystemLanguage(platform::SystemLanguage::ChineseSimplified);
    LD::SetItem("SDK_UsrID", "player one");
    // The id mixes reserved characters with a non-ASCII letter. In the expected text &, =, / and ?
    // stay as they are, while é becomes its two UTF-8 bytes %C3%A9 and the space in the user id
    // becomes %20.
    LD::SetItem("SDK_AccID", "a&b=c/d?é");

    const std::string form = Para::BuildUpdateForm();
    const std::string expectedHead =
        "&appv=1000&binv=0000000&type=0&userid=player%20one&accountid=a&b=c/"
        "d?%C3%A9&cslang=ChineseSimplified&";
    ASSERT_EQ(form.substr(0, expectedHead.size()), expectedHead);
    // The form ends with the system parameters, joined on without a change; on the desktop these
    // are the fallback text.
    EXPECT_EQ(form.substr(expectedHead.size()), Para::BuildFallbackSysPara());
    EXPECT_EQ(form.find("contype"), form.rfind("contype"));  // only the one inside the system parameters
    EXPECT_EQ(form.find("wcmd"), std::string::npos);
}

// With no version file the form carries appv=1000 and binv=0000000, the parts of "1.0.00.0000000",
// and not the "0" that splitting an empty version gives. Empty ids are sent as 0, so neither field
// is left blank.
TEST(Para, StartupFormDefaultsForAMissingVersionAndEmptyIds) {
    test::StartupWorld world;  // no packaged version.txt
    const std::string form = Para::BuildUpdateForm();
    EXPECT_EQ(form.rfind("&appv=1000&binv=0000000&type=0&userid=0&accountid=0&cslang=English&", 0), 0u)
        << form;
}

// On iOS two further pieces stand between the account id and the language. The connection reads
// "wifi" only for a local network; carrier data and no connection at all both read "carrier". The
// wcmd pair appears only while isUpdateFirst is set, as 100 for an empty registration status and
// 101 for the stored "7".
TEST(Para, StartupFormOnIosCarriesConnectionAndRegistrationStatus) {
    struct Case {
        platform::NetworkReachability reach;
        const char* regStatus;
        bool first;
        const char* expected;
    } cases[] = {
        {platform::NetworkReachability::ReachableViaLocalAreaNetwork, "", true,
         "&contype=wifi&wcmd=100&cslang="},
        {platform::NetworkReachability::ReachableViaCarrierDataNetwork, "7", true,
         "&contype=carrier&wcmd=101&cslang="},
        {platform::NetworkReachability::NotReachable, "7", false, "&contype=carrier&cslang="},
    };
    for (const auto& c : cases) {
        test::StartupWorld world(RuntimePlatform::IPhonePlayer);
        platform::Application::SetInternetReachability(c.reach);
        LD::SetItem("SDK_REG_STATUS", c.regStatus);
        // The flag is static and outlives a single form, so each case sets it explicitly instead
        // of relying on its start value.
        Para::isUpdateFirst = c.first;
        const std::string form = Para::BuildUpdateForm();
        // The expected text is joined directly to the account id, so a pair that slipped in
        // between or came in another order would fail the search.
        EXPECT_NE(form.find(std::string("&accountid=0") + c.expected), std::string::npos) << form;
    }
}

// Checks the built-in parameter text by platform. The LoginStable setting changes _vtid on the
// desktop, from 10000 to 10003, but Android keeps 10000 even with the setting on. The pieces are
// searched for with their surrounding & signs, so a longer value cannot pass for the expected one.
TEST(Para, FallbackSystemParametersPerPlatform) {
    struct Case {
        RuntimePlatform platform;
        bool stable;
        std::vector<std::string> pieces;
    } cases[] = {
        {RuntimePlatform::Desktop,
         false,
         {"&usage=_win_&", "&_vtid=10000&", "&platform=WIN&", "&packageName=com.slg.demo&",
          "&vendortype=SL_AD_IntTest&"}},
        {RuntimePlatform::Desktop, true, {"&_vtid=10003&"}},
        {RuntimePlatform::Android,
         true,
         {"&usage=_psg_wxp_wvp2_googlepay20180402_fbentry_admob_&", "&_vtid=10000&", "&platform=ANDROID&",
          "&packageName=com.kestrova.tamber&", "&vendortype=SL_AD_IntTest&"}},
        {RuntimePlatform::IPhonePlayer,
         false,
         {"&usage=_appstore_&", "&_vtid=10005&", "&platform=IOS&", "&packageName=com.morvanplay.quillonios&",
          "&vendortype=SL_IOS_APPSHOP&"}},
    };
    for (const auto& c : cases) {
        test::StartupWorld world(c.platform);
        UseChannel("Google", c.stable);
        const std::string text = Para::BuildFallbackSysPara();
        for (const auto& piece : c.pieces) EXPECT_NE(text.find(piece), std::string::npos) << piece;
        const StartupSettings& s = StartupSettings::Current();
        // The start and the end of the text are the same on all platforms; only the middle varies.
        // Anchoring both ends catches anything added before or after.
        EXPECT_EQ(text.rfind("imsi2=&app_type=SL&rdt=793306&validSimIdx=3&usage=", 0), 0u);
        EXPECT_NE(text.find("&deviceId=" + Para::GetDefaultDeviceid() + "&imsi1=&"), std::string::npos);
        EXPECT_NE(text.find("&pkm=" + s.package_fingerprint + "&giv=L0&aldt=20200829&packageName="),
                  std::string::npos);
        EXPECT_NE(text.find("&udid=" + s.dummy_udid + "&pay_prompt=0&"), std::string::npos);
        EXPECT_NE(text.find("&crmd=" + s.crmd + "&lptype0=njgc&"), std::string::npos);
        EXPECT_TRUE(
            text.ends_with("&pr4=&pr7=&pr6=&lcdw=1080&imei=000000000000000&pkgsize=276812376&simop=46009"));
    }
}

// Each block builds its own world, so the platform, the bridge's answer and the recorded commands
// start afresh. The bridge's text is used only when it holds data; an empty answer, a failed call
// and the bare "{}" all lead to the fallback text.
TEST(Para, CommonSystemParametersComeFromTheBridgeWhenItHasThem) {
    {
        test::StartupWorld world(RuntimePlatform::Android);
        NativeSdk::SetAppParam("model=Pixel&os=android");
        EXPECT_EQ(Para::GetCommonSysPara(), "model=Pixel&os=android");
        const auto commands = NativeSdk::Commands();
        // Exactly one native call is expected, carrying the getAppParam command as JSON; the class
        // and method names must match what the Android side exposes.
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].className, "com.game.app.FuncFromNative");
        EXPECT_EQ(commands[0].methodName, "nativeCall");
        EXPECT_EQ(commands[0].param, R"({"cmd":"getAppParam"})");
    }
    {
        test::StartupWorld world(RuntimePlatform::Android);
        NativeSdk::SetAppParam("");  // an answer without data
        EXPECT_EQ(Para::GetCommonSysPara(), Para::BuildFallbackSysPara());
    }
    {
        test::StartupWorld world(RuntimePlatform::Android);
        NativeSdk::SetFailing(true);  // the bridge call fails: "{}" and the fallback
        EXPECT_EQ(Para::GetCommonSysPara(), Para::BuildFallbackSysPara());
        EXPECT_TRUE(world.Logged("====CallSDK Exception===="));
    }
    {
        test::StartupWorld world(RuntimePlatform::IPhonePlayer);  // iOS answers "{}" without a native call
        EXPECT_EQ(Para::GetCommonSysPara(), Para::BuildFallbackSysPara());
        EXPECT_TRUE(NativeSdk::Commands().empty());
    }
    {
        test::StartupWorld world(RuntimePlatform::Desktop);  // the desktop never asks
        EXPECT_EQ(Para::GetCommonSysPara(), Para::BuildFallbackSysPara());
        // The desktop result equals the iOS one, so the absence of the CallSDK log line is what
        // shows that the question was never put.
        EXPECT_FALSE(world.Logged(R"(CallSDK com.game.app.FuncFromNative,nativeCall,{"cmd":"getAppParam"})"));
    }
}

TEST(Para, DeviceIdIsMadeOnceAndKeptAcrossRestarts) {
    test::StartupWorld world;
    const std::string id = Para::GetDefaultDeviceid();
    ASSERT_EQ(id.size(), 28u);
    for (char c : id) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << c;
    EXPECT_EQ(Para::GetDefaultDeviceid(), id);
    platform::PlayerPrefs::Close();  // the next read opens the store file again, as a new process would
    EXPECT_EQ(Para::GetDefaultDeviceid(), id);
    EXPECT_EQ(LD::GetItem("DEF_DEVICEID"), id);

    std::set<std::string> ids{id};
    for (int i = 0; i < 20; ++i) {
        // Deleting the stored key makes the next call draw a new id; without this all rounds would
        // return the first one.
        platform::PlayerPrefs::DeleteKey("DEF_DEVICEID");
        ids.insert(Para::GetDefaultDeviceid());
    }
    // The set holds at most 21 ids, the first one plus 20 redraws. The bound stays below that, so
    // an occasional repeat does not fail the test.
    EXPECT_GT(ids.size(), 15u);  // drawn afresh for every new installation
}

// Data is padded with NUL bytes up to the next multiple of 16. A 17-byte payload grows to 32
// bytes, 15 of them padding, while 16 bytes stay 16 with no extra block. ParseHttpData returns the
// padding too, so callers need TrimNul to get the original text.
TEST(Para, EnvelopeCipherPadsToWholeBlocksAndKeepsThePadding) {
    test::StartupWorld world;
    struct Case {
        std::size_t payload;
        std::size_t cipher;
    } cases[] = {{16, 16}, {17, 32}, {1, 16}, {32, 32}};
    for (const auto& c : cases) {
        const std::string payload(c.payload, 'x');
        const std::string envelope = Para::EncodeHttpData(payload);
        // The length is checked on the decoded bytes, because Base64 text is about a third longer
        // than the cipher it carries.
        const auto cipher = platform::Base64::Decode(Member(envelope, "data"));
        EXPECT_EQ(cipher.size(), c.cipher) << c.payload;
        const std::string plain = Para::ParseHttpData(envelope);
        EXPECT_EQ(plain, payload + std::string(c.cipher - c.payload, '\0')) << c.payload;
        EXPECT_EQ(HttpEnvelope::TrimNul(plain), payload);
    }
}

TEST(Para, EnvelopesOfDifferentMillisecondsUseDifferentKeys) {
    test::StartupWorld world;
    world.Clock().SetUtcOffsetMillis(8 * 3600 * 1000);
    const std::string first = Para::EncodeHttpData("&appv=1000");
    // One thousandth of a second is the smallest step "dt" can show: its last three digits go from
    // 000 to 001, and that alone changes the key and with it the cipher text.
    world.Clock().Advance(0.001);
    const std::string second = Para::EncodeHttpData("&appv=1000");
    EXPECT_NE(Member(first, "dt"), Member(second, "dt"));
    EXPECT_NE(Member(first, "data"), Member(second, "data"));
    // "dt" is the local wall time: 2023-11-15 06:13:20.000 for UTC 22:13:20 at +8 hours.
    EXPECT_EQ(Member(first, "dt"), "20231115061320000");
    EXPECT_EQ(Member(second, "dt"), "20231115061320001");
    // Compares the whole envelope, so the member order and the absence of spaces are fixed as
    // well.
    EXPECT_EQ(first, R"({"dt":"20231115061320000","data":")" + Member(first, "data") + R"("})");
    // The key is rebuilt from the "dt" that travels in the envelope, so the receiver needs only
    // that text and the shared salt.
    const auto key = Para::GetKey(Member(first, "dt"));
    EXPECT_EQ(HttpEnvelope::TrimNul(Para::AESDecrypt(Member(first, "data"), key)), "&appv=1000");
    // The same text and key give the same cipher text again; nothing random enters the encryption.
    EXPECT_EQ(Para::AESEncrypt("&appv=1000", key), Member(first, "data"));
}

TEST(Para, EnvelopeUsesTheSaltOfTheSettings) {
    test::StartupWorld world;
    const std::string envelope = Para::EncodeHttpData("hello");
    StartupSettings other = StartupSettings::Defaults();
    other.key_salt = "00000000000000000000000000000000";
    StartupSettings::Install(other);
    // Another salt gives another key. Decryption still runs through without throwing and only the
    // text differs, so a caller cannot count on an exception to notice the mismatch.
    EXPECT_NE(HttpEnvelope::TrimNul(Para::ParseHttpData(envelope)), "hello");
    // Putting the defaults back makes the same envelope readable again: the salt is looked up at
    // each call, not held from the first use.
    StartupSettings::InstallDefaults();
    EXPECT_EQ(HttpEnvelope::TrimNul(Para::ParseHttpData(envelope)), "hello");
}

// Malformed JSON, invalid Base64 and a cipher length that is not a multiple of 16 all raise
// invalid_argument; "AAAA" decodes to 3 bytes and fails on the last count. A missing "data" member
// is no error and yields an empty text, so callers have to handle both outcomes.
TEST(Para, BrokenEnvelopesFailOrDecryptToNothingUsable) {
    test::StartupWorld world;
    EXPECT_THROW(Para::ParseHttpData("not json"), std::invalid_argument);
    EXPECT_THROW(Para::ParseHttpData(R"({"dt":"1","data":"***"})"), std::invalid_argument);
    EXPECT_THROW(Para::ParseHttpData(R"({"dt":"1","data":"AAAA"})"), std::invalid_argument);  // 3 bytes
    EXPECT_EQ(Para::ParseHttpData(R"({"dt":"1"})"), "");  // no data decrypts nothing
}

// The 16-byte digest is written as 32 hex digits, with leading zeros kept; code that compares the
// result as text depends on the lower case.
TEST(Para, Md5HashIsLowerCaseHex) {
    EXPECT_EQ(Para::GetMD5Hash("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
}

}  // namespace
}  // namespace slg
