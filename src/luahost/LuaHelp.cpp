// LuaHelp: the SDK bridge on each platform, the tracking upload and the customer-service page.
#include "luahost/LuaHelp.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <random>

#include "hotupdate/InstalledFiles.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/sdk/NativeSdk.h"
#include "startup/JsonMember.h"
#include "startup/LD.h"
#include "startup/Para.h"
#include "startup/SDKInterface.h"
#include "startup/StartupSettings.h"

namespace slg {

using platform::Application;
using platform::Log;
using platform::RuntimePlatform;

std::string LuaHelp::GetPlatform() {
    switch (Application::platform()) {
        case RuntimePlatform::Android:
            return "android";
        case RuntimePlatform::IPhonePlayer:
            return "ios";
        case RuntimePlatform::Desktop:
            break;
    }
    // Desktop leaves the switch and ends here, so scripts see win on every desktop system.
    return "win";
}

std::string LuaHelp::GetSysLang() {
    return platform::SystemLanguageName(Application::systemLanguage());
}

std::string LuaHelp::CallSDK(const std::string& clsName, const std::string& funcName,
                             const std::string& param) {
    return SDKInterface::Call(clsName, funcName, param);
}

// The target is read from the two static fields at each call, so changing them redirects uploads
// on Android and web pages too.
std::string LuaHelp::CallSDKEx(const std::string& param) {
    return CallSDK(appClsName, appMethodName, param);
}

void LuaHelp::Upload(const std::string& tag, const std::string& msg) {
    // Covers building the JSON as well as the platform call, so a failed upload, if it throws a
    // standard exception, costs one log line and does not interrupt the script that reported it.
    try {
        const std::string point = SDKInterface::JsonObject({{"cmd", "upload"}, {"tag", tag}, {"msg", msg}});
        switch (Application::platform()) {
            case RuntimePlatform::Android:
                CallSDKEx(point);
                break;
            case RuntimePlatform::IPhonePlayer:
                SDKInterface::IosUpload(point);
                break;
            case RuntimePlatform::Desktop:
                // No SDK takes tracking points here; the log keeps them so a desktop run shows the
                // same trail a phone would report.
                Log::InfoF("Upload (no platform SDK) {0}", point);
                break;
        }
    } catch (const std::exception&) {
        Log::Error("====Upload Exception====");
    }
}

void LuaHelp::ShowWebView(const std::string& url, const std::string& type) {
    CallSDKEx(SDKInterface::JsonObject({{"cmd", "openBrowser"}, {"url", url}, {"type", type}}));
}

// The values are joined as they are, without percent escapes; OpenCallCenter then encodes the
// finished text as a whole. The leading and trailing ampersands are part of what gets encoded.
std::string LuaHelp::CallCenterQuery() {
    std::string query = "&accid=0&userId=";
    query.append(LD::GetItem("SDK_UsrID"));
    query.append("&serverId=0&skey=0&apkver=0&appver=").append(InstalledFiles::CurrentVersion());
    query.append("&deviceid=").append(Para::GetDefaultDeviceid());
    query.append("&lang=").append(LD::GetItem("K_LanguageType"));
    query.append("&pf=").append(GetPlatform());
    query.append("&");
    return query;
}

void LuaHelp::OpenCallCenter() {
    // The encoded query consists of hex digits only, so it fits in the address as a single dataenc
    // value.
    const std::string url =
        StartupSettings::Current().customer_service + "/app/qvl?dataenc=" + UrlEncode(CallCenterQuery());
    ShowWebView(url, "0");
}

// Not percent encoding: each byte is combined by XOR with twice its index and written as two
// lowercase hex digits, so the result is exactly twice as long as the input. For abc the bytes 61,
// 62, 63 meet 0, 2, 4 and give 616067. To decode, take each pair of digits and apply the same XOR
// for its position.
std::string LuaHelp::UrlEncode(std::string_view res) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(res.size() * 2);
    for (std::size_t i = 0; i < res.size(); ++i) {
        // The mask makes the index pattern start again every 128 bytes. The unsigned type keeps
        // both halves of the byte between 0 and 15, which the digit table needs for text beyond
        // ASCII.
        const auto byte = static_cast<unsigned char>(static_cast<unsigned char>(res[i]) ^ ((2 * i) & 0xFF));
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0x0F]);
    }
    return out;
}

void LuaHelp::TestHotFix() const {
    Log::Info("TestHotFix");
}

std::string LuaHelp::MD5EnCode(std::string_view message) {
    return Para::GetMD5Hash(message);
}

std::string LuaHelp::RandString(int len) {
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::mt19937 generator(seed());
    // Both bounds are inclusive, so 0 to 35 covers the 36 characters and leaves out the
    // terminating zero. Changing the alphabet means changing this range.
    std::uniform_int_distribution<int> pick(0, 35);
    std::string out;
    // A zero or negative length skips the loop and gives an empty string.
    for (int i = 0; i < len; ++i) out.push_back(kAlphabet[pick(generator)]);
    return out;
}

// The scripts' view of the SDK bridge, the platform names and the text helpers.
void RegisterLuaHelpSdk() {
    // UrlEncode and MD5EnCode are wrapped in lambdas that take a std::string, because the
    // functions themselves take a view, which owns no text and needs the string to outlive the
    // call.
    platform::Reflect::Class<LuaHelp>("LuaHelp")
        .StaticField("loadingTime", &LuaHelp::loadingTime)
        .StaticField("sChangeScene", &LuaHelp::sChangeScene)
        .StaticField("appClsName", &LuaHelp::appClsName)
        .StaticField("appMethodName", &LuaHelp::appMethodName)
        .StaticMethod("GetPlatform", &LuaHelp::GetPlatform)
        .StaticMethod("GetSysLang", &LuaHelp::GetSysLang)
        .StaticMethod("CallSDK", &LuaHelp::CallSDK)
        .StaticMethod("CallSDKEx", &LuaHelp::CallSDKEx)
        .StaticMethod("Upload", &LuaHelp::Upload)
        .StaticMethod("ShowWebView", &LuaHelp::ShowWebView)
        .StaticMethod("OpenCallCenter", &LuaHelp::OpenCallCenter)
        .StaticMethod("CallCenterQuery", &LuaHelp::CallCenterQuery)
        .StaticMethod("UrlEncode", [](const std::string& res) { return LuaHelp::UrlEncode(res); })
        .StaticMethod("MD5EnCode", [](const std::string& message) { return LuaHelp::MD5EnCode(message); })
        .StaticMethod("RandString", &LuaHelp::RandString)
        .Method("TestHotFix", &LuaHelp::TestHotFix);
}

// These values are shared by the whole process, so what one test changes would otherwise still be
// there in the next.
void LuaHelp::ResetForTests() {
    loadingTime = 0;
    sChangeScene = "StartScene";
    appClsName = "com.game.app.FuncFromNative";
    appMethodName = "nativeCall";
    _listSkelAnim.clear();
}

}  // namespace slg
