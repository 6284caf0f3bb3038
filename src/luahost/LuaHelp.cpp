// LuaHelp: the SDK bridge on each platform, the tracking upload and the customer-service page.
#include "luahost/LuaHelp.h"
#include "platform/core/JsonNesting.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <random>

#include "hotupdate/ABUpdaterBase.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/NativeSdk.h"
#include "shell/HUD.h"
#include "startup/JsonMember.h"
#include "startup/LD.h"
#include "startup/Para.h"
#include "startup/StartupSettings.h"

namespace slg {

using platform::Application;
using platform::Log;
using platform::RuntimePlatform;

namespace {

// A JSON object of text members, written in the order given.
std::string JsonObject(std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [name, value] : members) {
        writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The "cmd" member of a command text; throws std::invalid_argument for text that is no JSON object.
std::string CommandOf(const std::string& param, rapidjson::Document& document) {
    if (!platform::JsonNesting::Within(param)) throw std::invalid_argument("command nests too deeply");
    document.Parse<rapidjson::kParseIterativeFlag>(param.data(), param.size());
    if (document.HasParseError() || !document.IsObject())
        throw std::invalid_argument("command is no JSON object");
    return JsonMember::String(document, "cmd").value_or(std::string());
}

}  // namespace

std::string LuaHelp::GetPlatform() {
    switch (Application::platform()) {
        case RuntimePlatform::Android:
            return "android";
        case RuntimePlatform::IPhonePlayer:
            return "ios";
        case RuntimePlatform::Desktop:
            break;
    }
    return "win";
}

std::string LuaHelp::GetSysLang() {
    return platform::SystemLanguageName(Application::systemLanguage());
}

std::string LuaHelp::CallSDK(const std::string& clsName, const std::string& funcName,
                             const std::string& param) {
    Log::InfoF("CallSDK {0},{1},{2}", clsName, funcName, param);
    std::string result;
    switch (Application::platform()) {
        case RuntimePlatform::Android:
            try {
                result = platform::NativeSdk::CallStatic(clsName, funcName, param);
            } catch (const std::exception&) {
                Log::Error("====CallSDK Exception====");
                result = "{}";
            }
            break;
        case RuntimePlatform::IPhonePlayer:
            try {
                rapidjson::Document document;
                if (CommandOf(param, document) == "upload") {
                    platform::NativeSdk::IosUpload(param);
                    return "{}";
                }
            } catch (const std::exception&) {
                Log::Error("====iCallSDK Exception====");
            }
            result = "{}";
            break;
        case RuntimePlatform::Desktop:
            result = DesktopSdk(param);
            break;
    }
    Log::InfoF("CallSDK ret={0}", result);
    return result;
}

std::string LuaHelp::DesktopSdk(const std::string& param) {
    rapidjson::Document request;
    std::string cmd;
    try {
        cmd = CommandOf(param, request);
    } catch (const std::exception&) {
        // The desktop has no SDK to refuse a malformed command; it answers like any unknown one.
        return "{}";
    }
    if (cmd != "login") return "{}";
    // The desktop stands in for a platform login that always ends as a local login: the SDK first
    // reports the logout of any previous account, then (unless a Facebook login was asked for, which
    // the desktop cannot do) the successful local login.
    std::string answer = JsonObject({{"cmd", "onLogout"}, {"loginType", "local"}});
    HUD::Instance().SDKCall(answer);
    const bool facebook = JsonMember::String(request, "loginType") == "facebook";
    if (!facebook) {
        answer = JsonObject({{"cmd", "onLoginCallback"}, {"loginType", "local"}});
        HUD::Instance().SDKCall(answer);
        LD::SetItem("WINVM_LOGINFAIL", 0);
    } else {
        LD::SetItem("WINVM_LOGINFAIL", 1);
    }
    return answer;
}

std::string LuaHelp::CallSDKEx(const std::string& param) {
    return CallSDK(appClsName, appMethodName, param);
}

void LuaHelp::Upload(const std::string& tag, const std::string& msg) {
    try {
        const std::string point = JsonObject({{"cmd", "upload"}, {"tag", tag}, {"msg", msg}});
        switch (Application::platform()) {
            case RuntimePlatform::Android:
                CallSDKEx(point);
                break;
            case RuntimePlatform::IPhonePlayer:
                platform::NativeSdk::IosUpload(point);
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
    CallSDKEx(JsonObject({{"cmd", "openBrowser"}, {"url", url}, {"type", type}}));
}

std::string LuaHelp::CallCenterQuery() {
    std::string query = "&accid=0&userId=";
    query.append(LD::GetItem("SDK_UsrID"));
    query.append("&serverId=0&skey=0&apkver=0&appver=").append(ABUpdaterBase::GetCurrentVersion());
    query.append("&deviceid=").append(Para::GetDefaultDeviceid());
    query.append("&lang=").append(LD::GetItem("K_LanguageType"));
    query.append("&pf=").append(GetPlatform());
    query.append("&");
    return query;
}

void LuaHelp::OpenCallCenter() {
    const std::string url =
        StartupSettings::Current().customer_service + "/app/qvl?dataenc=" + UrlEncode(CallCenterQuery());
    ShowWebView(url, "0");
}

std::string LuaHelp::UrlEncode(std::string_view res) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(res.size() * 2);
    for (std::size_t i = 0; i < res.size(); ++i) {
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
    std::uniform_int_distribution<int> pick(0, 35);
    std::string out;
    for (int i = 0; i < len; ++i) out.push_back(kAlphabet[pick(generator)]);
    return out;
}

namespace {
// The scripts' view of the SDK bridge, the platform names and the text helpers.
const platform::Reflect::Registrar registerLuaHelpSdk([] {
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
});
}  // namespace

}  // namespace slg
