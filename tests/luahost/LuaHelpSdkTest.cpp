// LuaHelp's SDK bridge on each platform, tracking uploads, the web view, the customer-service page and
// the scripts' text helpers.
#include "luahost/LuaHelp.h"

#include <gtest/gtest.h>

#include "platform/sdk/NativeSdk.h"
#include "startup/LD.h"
#include "startup/Para.h"
#include "startup/StartupSettings.h"
#include "support/LocalServices.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

using platform::NativeSdk;
using platform::RuntimePlatform;

// Each platform is checked in a world of its own, because GetPlatform answers for the platform the
// world was built with. Desktop answers "win".
TEST(LuaHelp, PlatformNames) {
    const std::pair<RuntimePlatform, const char*> cases[] = {{RuntimePlatform::Android, "android"},
                                                             {RuntimePlatform::IPhonePlayer, "ios"},
                                                             {RuntimePlatform::Desktop, "win"}};
    for (const auto& [platform, name] : cases) {
        test::StartupWorld world(platform);
        EXPECT_EQ(LuaHelp::GetPlatform(), name);
    }
    test::StartupWorld world;
    platform::Application::SetSystemLanguage(platform::SystemLanguage::ChineseTraditional);
    EXPECT_EQ(LuaHelp::GetSysLang(), "ChineseTraditional");
}

// Four calls reach the bridge in this test and the command list keeps them in call order:
// getAppParam, shareImage, the missing class, then the text that is not JSON. A failed call is
// therefore recorded as well, which is why the indexes further down count it.
TEST(LuaHelp, AndroidCallsGoToTheNativeBridgeAndFailuresAnswerEmpty) {
    test::StartupWorld world(RuntimePlatform::Android);
    // The app parameters are put between the quotes of "data" exactly as AppParam returns them.
    EXPECT_EQ(LuaHelp::CallSDKEx(R"({"cmd":"getAppParam"})"),
              R"({"code":"0","data":")" + NativeSdk::AppParam() + "\"}");
    EXPECT_EQ(LuaHelp::CallSDKEx(R"({"cmd":"shareImage","path":"a.png"})"), "{}");
    EXPECT_TRUE(world.Logged(
        R"(CallSDK com.game.app.FuncFromNative,nativeCall,{"cmd":"shareImage","path":"a.png"})"));
    EXPECT_TRUE(world.Logged("CallSDK ret={}"));
    // An empty answer alone does not mean failure: shareImage succeeded with "{}", and only the
    // exception line in the log tells the two apart.
    EXPECT_FALSE(world.Logged("====CallSDK Exception===="));

    EXPECT_EQ(LuaHelp::CallSDK("com.game.app.Missing", "nativeCall", R"({"cmd":"x"})"), "{}");
    // The count runs over the world's whole log, so it goes from 1 to 2 as the second failing call
    // adds its own line.
    EXPECT_EQ(world.CountContaining("====CallSDK Exception===="), 1);
    EXPECT_EQ(LuaHelp::CallSDKEx("not json"), "{}");
    EXPECT_EQ(world.CountContaining("====CallSDK Exception===="), 2);

    const auto commands = NativeSdk::Commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[1].param, R"({"cmd":"shareImage","path":"a.png"})");
    EXPECT_EQ(commands[2].className, "com.game.app.Missing");
}

// iOS tracking points go to the iOS bridge's own upload; servers where nothing listens keep them local.
void UseClosedPlatformServers() {
    // Starts from the defaults so that only the two platform servers change. Both get the same
    // closed port, so falling back from the primary to the backup finds no listener either. The
    // callers install this after building their world and before the first upload.
    StartupSettings settings = StartupSettings::Defaults();
    settings.platform_primary = settings.platform_backup =
        "http://127.0.0.1:" + std::to_string(test::ClosedPort());
    StartupSettings::Install(settings);
}

TEST(LuaHelp, IosPassesOnlyUploadsAndAnswersEverythingEmpty) {
    test::StartupWorld world(RuntimePlatform::IPhonePlayer);
    UseClosedPlatformServers();
    const std::string upload = R"({"cmd":"upload","tag":"TP_launch","msg":""})";
    EXPECT_EQ(LuaHelp::CallSDKEx(upload), "{}");
    EXPECT_EQ(LuaHelp::CallSDKEx(R"({"cmd":"getAppParam"})"), "{}");
    EXPECT_EQ(LuaHelp::CallSDKEx("{broken"), "{}");
    EXPECT_TRUE(world.Logged("====iCallSDK Exception===="));
    // The upload leaves before the final log line; the others log their answer, and so does the
    // bridge's own question for the system parameters of the upload's form.
    EXPECT_EQ(world.CountContaining("CallSDK ret="), 3);

    // The bridge receives the whole request text, not just its tag or msg. This log line is how
    // the test sees the upload, since the iOS path leaves the native command list empty.
    EXPECT_TRUE(world.Logged("[IosHelper] [Upload] msg=" + upload));
    EXPECT_TRUE(NativeSdk::Commands().empty());
}

TEST(LuaHelp, DesktopAnswersUnknownCommandsEmpty) {
    test::StartupWorld world;
    EXPECT_EQ(LuaHelp::CallSDKEx(R"({"cmd":"getAppParam"})"), "{}");
    // "[]" parses as JSON but is no object and so carries no cmd; it gets the same empty answer as
    // an unknown command.
    EXPECT_EQ(LuaHelp::CallSDKEx("[]"), "{}");
    EXPECT_TRUE(NativeSdk::Commands().empty());
}

// Desktop has no native login, so the answer itself carries the callback that scripts would
// otherwise wait for. A missing loginType is treated like google: onLoginCallback with
// WINVM_LOGINFAIL at 0. Facebook gives onLogout and sets the item to 1. In each case the answer
// names the login type "local", whatever was asked.
TEST(LuaHelp, DesktopLoginEndsAsALocalLoginUnlessFacebookWasAsked) {
    struct Case {
        const char* request;
        const char* answer;
        int loginFail;
    } cases[] = {
        {R"({"cmd":"login","loginType":"google"})", R"({"cmd":"onLoginCallback","loginType":"local"})", 0},
        {R"({"cmd":"login"})", R"({"cmd":"onLoginCallback","loginType":"local"})", 0},
        {R"({"cmd":"login","loginType":"facebook"})", R"({"cmd":"onLogout","loginType":"local"})", 1},
    };
    for (const auto& c : cases) {
        // A new world for each request matters because the first two expect the same answer: in a
        // shared log, the first one's line would satisfy the check for the second.
        test::StartupWorld world;
        EXPECT_EQ(LuaHelp::CallSDKEx(c.request), c.answer) << c.request;
        EXPECT_EQ(LD::GetItemInt("WINVM_LOGINFAIL"), c.loginFail) << c.request;
        EXPECT_TRUE(world.Logged(std::string("CallSDK ret=") + c.answer));
        EXPECT_TRUE(NativeSdk::Commands().empty());
    }
}

TEST(LuaHelp, TrackingUploadPerPlatform) {
    const std::string tag = "TP_ifcheckHotResp";
    const std::string msg = "FAIL,http://127.0.0.1/g/slg/chk.jsp \"quoted\"";
    // In this raw string the backslashes are real characters. Upload has to escape the quotes
    // inside msg, leave the slashes alone and write the keys in the order cmd, tag, msg, since the
    // text is compared whole.
    const std::string point =
        R"({"cmd":"upload","tag":"TP_ifcheckHotResp","msg":"FAIL,http://127.0.0.1/g/slg/chk.jsp \"quoted\""})";
    {
        test::StartupWorld world(RuntimePlatform::Android);
        LuaHelp::Upload(tag, msg);
        const auto commands = NativeSdk::Commands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].route, NativeSdk::Route::AndroidNativeCall);
        EXPECT_EQ(commands[0].methodName, "nativeCall");
        EXPECT_EQ(commands[0].param, point);
    }
    {
        test::StartupWorld world(RuntimePlatform::IPhonePlayer);
        UseClosedPlatformServers();
        LuaHelp::Upload(tag, msg);
        EXPECT_TRUE(NativeSdk::Commands().empty());
        EXPECT_TRUE(world.Logged("[IosHelper] [Upload] msg=" + point));
    }
    {
        test::StartupWorld world(RuntimePlatform::Desktop);
        LuaHelp::Upload(tag, msg);
        EXPECT_TRUE(NativeSdk::Commands().empty());
        EXPECT_EQ(world.CountContaining(point), 1);  // kept in the log only
    }
    {
        test::StartupWorld world(RuntimePlatform::Android);
        // With the bridge failing, Upload still has to return normally; an exception escaping from
        // it would fail the test before the log is checked.
        NativeSdk::SetFailing(true);
        LuaHelp::Upload(tag, msg);  // never raises
        EXPECT_TRUE(world.Logged("====CallSDK Exception===="));
    }
}

TEST(LuaHelp, WebViewAndCustomerServicePage) {
    test::StartupWorld world(RuntimePlatform::Android);
    world.SetPackagedVersion("1.0.49.0102");
    StartupSettings settings = StartupSettings::Defaults();
    settings.customer_service = "https://help.example:8443";
    StartupSettings::Install(settings);
    LD::SetItem("SDK_UsrID", "10086");
    LD::SetItem("K_LanguageType", "ENText");

    // The order of these two calls fixes the indexes below: command 0 is the web view, command 1
    // the customer-service page.
    LuaHelp::ShowWebView("https://news.example/a?b=1", "1");
    LuaHelp::OpenCallCenter();

    // userId comes from the stored SDK_UsrID, lang from K_LanguageType and appver from the
    // packaged version. accid, serverId, skey and apkver come out as 0 in this set-up. The text
    // both starts and ends with "&", and those count too, because the encoding depends on each
    // byte's position.
    const std::string query =
        "&accid=0&userId=10086&serverId=0&skey=0&apkver=0&appver=1.0.49.0102&deviceid=" +
        Para::GetDefaultDeviceid() + "&lang=ENText&pf=android&";
    EXPECT_EQ(LuaHelp::CallCenterQuery(), query);
    const auto commands = NativeSdk::Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].param, R"({"cmd":"openBrowser","url":"https://news.example/a?b=1","type":"1"})");
    // The page address is the configured server, port included, plus the path and the encoded
    // query. Its type is "0", while ShowWebView passes on the type its caller gave.
    EXPECT_EQ(commands[1].param, R"({"cmd":"openBrowser","url":"https://help.example:8443/app/qvl?dataenc=)" +
                                     LuaHelp::UrlEncode(query) + R"(","type":"0"})");
}

// Byte i is XORed with (2 * i) & 0xFF and written as two lower-case hex digits, so the result is
// twice as long as the input. For "abc": 61 ^ 00 = 61, 62 ^ 02 = 60, 63 ^ 04 = 67, giving
// "616067".
TEST(LuaHelp, UrlEncodeXorsEachByteWithTwiceItsIndex) {
    std::string long130(130, 'a');
    // Byte 128 is XORed with 256 & 0xFF = 0 again, byte 129 with 2.
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "616067"}, {"", ""}, {"\xE4\xB8\xAD", "e4baa9"},  // UTF-8 bytes E4 B8 AD XOR 00 02 04
    };
    for (const auto& [plain, encoded] : cases) EXPECT_EQ(LuaHelp::UrlEncode(plain), encoded);
    // The explicit length keeps the zero byte, where a plain literal would end at it. The bytes
    // become 61, 00 ^ 02 = 02 and 7a ^ 04 = 7e.
    EXPECT_EQ(LuaHelp::UrlEncode(std::string("a\0z", 3)), "61027e");
    const std::string encoded = LuaHelp::UrlEncode(long130);
    // Byte i sits at offset 2 * i of the hex text. Index 127 has the largest key, 254 = 0xFE, just
    // before the key wraps to 0.
    EXPECT_EQ(encoded.substr(2 * 127, 2), "9f");  // 0x61 ^ 0xFE
    EXPECT_EQ(encoded.substr(2 * 128, 2), "61");
    EXPECT_EQ(encoded.substr(2 * 129, 2), "63");
}

TEST(LuaHelp, RandStringAndMd5) {
    const std::string text = LuaHelp::RandString(64);
    ASSERT_EQ(text.size(), 64u);
    for (char c : text) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << c;
    // Two draws of 32 characters from 36 possible ones practically never coincide, so equal
    // results would mean the generator repeats itself.
    EXPECT_NE(LuaHelp::RandString(32), LuaHelp::RandString(32));
    EXPECT_EQ(LuaHelp::RandString(0), "");
    EXPECT_EQ(LuaHelp::MD5EnCode("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace slg
