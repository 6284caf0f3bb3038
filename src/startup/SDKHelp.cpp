// SDKHelp: inbound SDK messages to the iOS bridge or the scripts.
#include "startup/SDKHelp.h"
#include "platform/base/JsonNesting.h"

#include <rapidjson/document.h>

#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "shell/HUD.h"
#include "startup/JsonMember.h"

namespace slg {

bool SDKHelp::IsIosBridgeCommand(const std::string& para) {
    rapidjson::Document message;
    if (!platform::JsonNesting::Within(para)) return false;
    message.Parse<rapidjson::kParseIterativeFlag>(para.data(), para.size());
    if (message.HasParseError()) return false;
    const auto cmd = JsonMember::String(message, "cmd");
    return cmd == "onSdkCallCsLogin" || cmd == "onSdkCallCsUpload";
}

void SDKHelp::SDKCall(const std::string& para) {
    platform::Log::Info("=================SDKHelp SDKCall " + para);
    if (platform::Application::platform() == platform::RuntimePlatform::IPhonePlayer &&
        IsIosBridgeCommand(para)) {
        // Login checks and tracking uploads of iOS are the iOS bridge's work (the platform service
        // requests); they are not script messages.
        return;
    }
    HUD::Instance().SDKCall(para);
}

void SDKHelp::EnsureRegistered() {}

void RegisterSDKHelp() {
    platform::Reflect::Class<SDKHelp>("SDKHelp")
        .Base<platform::MonoBehaviour>()
        .Method("SDKCall", &SDKHelp::SDKCall)
        .StaticMethod("IsIosBridgeCommand", &SDKHelp::IsIosBridgeCommand);
}

}  // namespace slg
