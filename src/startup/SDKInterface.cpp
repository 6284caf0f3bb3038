// SDKInterface: the native SDK call on each platform and the desktop stand-in.
#include "startup/SDKInterface.h"
#include "platform/base/JsonNesting.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdexcept>

#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/sdk/NativeSdk.h"
#include "startup/JsonMember.h"
#include "startup/LD.h"

namespace slg {

using platform::Application;
using platform::Log;
using platform::RuntimePlatform;

namespace {

// The "cmd" member of a command text; throws std::invalid_argument for text that is no JSON object.
std::string CommandOf(const std::string& param, rapidjson::Document& document) {
    if (!platform::JsonNesting::Within(param)) throw std::invalid_argument("command nests too deeply");
    document.Parse<rapidjson::kParseIterativeFlag>(param.data(), param.size());
    if (document.HasParseError() || !document.IsObject())
        throw std::invalid_argument("command is no JSON object");
    return JsonMember::String(document, "cmd").value_or(std::string());
}

}  // namespace

std::string SDKInterface::JsonObject(
    std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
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

std::string SDKInterface::Call(const std::string& clsName, const std::string& funcName,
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
                const std::string cmd = CommandOf(param, document);
                if (cmd == "upload") {
                    IosUpload(param);
                    return "{}";
                }
                // The checked login goes on to the SDK, which completes the platform login with it.
                if (cmd == "onCsLoginCb") platform::NativeSdk::IosMessage(param);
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

std::string SDKInterface::DesktopSdk(const std::string& param) {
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
    Deliver(answer);
    const bool facebook = JsonMember::String(request, "loginType") == "facebook";
    if (!facebook) {
        answer = JsonObject({{"cmd", "onLoginCallback"}, {"loginType", "local"}});
        Deliver(answer);
        LD::SetItem("WINVM_LOGINFAIL", 0);
    } else {
        LD::SetItem("WINVM_LOGINFAIL", 1);
    }
    return answer;
}

void SDKInterface::IosUpload(const std::string& point) {
    if (iosUpload) {
        iosUpload(point);
    } else {
        platform::NativeSdk::IosUpload(point);
    }
}

void SDKInterface::Deliver(const std::string& message) {
    if (deliverMessage) deliverMessage(message);
}

}  // namespace slg
