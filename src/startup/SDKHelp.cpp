// SDKHelp: inbound SDK messages to the iOS bridge or the scripts.
#include "startup/SDKHelp.h"
#include "platform/base/JsonNesting.h"

#include <rapidjson/document.h>

#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "shell/HUD.h"
#include "startup/IosHelper.h"
#include "startup/JsonMember.h"

namespace slg {

std::string SDKHelp::IosBridgeCommand(const std::string& para) {
    rapidjson::Document message;
    if (!platform::JsonNesting::Within(para)) return std::string();
    message.Parse<rapidjson::kParseIterativeFlag>(para.data(), para.size());
    if (message.HasParseError()) return std::string();
    const auto cmd = JsonMember::String(message, "cmd");
    if (cmd == "onSdkCallCsLogin" || cmd == "onSdkCallCsUpload") return *cmd;
    return std::string();
}

bool SDKHelp::IsIosBridgeCommand(const std::string& para) {
    return !IosBridgeCommand(para).empty();
}

void SDKHelp::Awake() {
    // The SDK addresses its messages to this object by name whatever scene is showing: the first one
    // lives for the whole process, and the copies later loads of the start scene bring remove
    // themselves.
    if (SDKHelp* alive = instance_.get(); alive != nullptr && alive != this) {
        platform::Object::Destroy(gameObject());
        return;
    }
    instance_ = this;
    platform::Object::DontDestroyOnLoad(gameObject());
}

void SDKHelp::SDKCall(const std::string& para) {
    platform::Log::Info("=================SDKHelp SDKCall " + para);
    if (platform::Application::platform() == platform::RuntimePlatform::IPhonePlayer) {
        // Login checks and tracking uploads of iOS are the iOS bridge's work (the platform service
        // requests); they are not script messages.
        const std::string command = IosBridgeCommand(para);
        if (command == "onSdkCallCsLogin") {
            IosHelper::CpLogin(para);
            return;
        }
        if (command == "onSdkCallCsUpload") {
            IosHelper::Upload(para);
            return;
        }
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
