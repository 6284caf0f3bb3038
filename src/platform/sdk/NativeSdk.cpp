// NativeSdk: the recording stand-in of the Android and iOS native SDK layer.
#include "platform/sdk/NativeSdk.h"
#include "platform/base/JsonNesting.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <mutex>

namespace slg::platform {

namespace {

// Records each call made towards the phone platform and answers the Android ones from memory. One
// process-wide State holds the recorded commands, the app parameter text and the failure switch,
// and the methods that touch it do so under its mutex. CallStatic records the call, checks it step
// by step and returns a JSON text, while the two iOS calls record and return nothing. SetAppParam
// and SetFailing shape later answers, and Reset restores the starting values between uses.
struct State {
    std::mutex mutex;
    std::vector<NativeSdk::Command> commands;
    std::string appParam = NativeSdk::DefaultAppParam();
    bool failing = false;
};

// A function-local static is built on first use, and C++ guarantees that this happens once even
// when threads race.
State& TheState() {
    static State state;
    return state;
}

std::string AppParamAnswer(const std::string& formText) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("code");
    writer.String("0");
    // Empty text leaves the key out entirely, giving {"code":"0"}, while "a=1" gives
    // {"code":"0","data":"a=1"}.
    if (!formText.empty()) {
        writer.Key("data");
        writer.String(formText.data(), static_cast<rapidjson::SizeType>(formText.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

std::string NativeSdk::DefaultAppParam() {
    return "app_type=SL&platform=ANDROID&os=android&model=SLG-STANDIN&versionName=V1.0.49&versionCode=1060"
           "&contype=wifi&deviceId=STANDINDEVICE0000000000000000";
}

std::string NativeSdk::CallStatic(std::string_view className, std::string_view methodName,
                                  std::string_view param) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    // Recording comes before the checks, so a call that ends in an exception still shows up in
    // Commands().
    state.commands.push_back(
        {Route::AndroidNativeCall, std::string(className), std::string(methodName), std::string(param)});
    if (state.failing) throw NativeCallError("native bridge unavailable");
    if (className != kBridgeClass) throw NativeCallError("no Java class " + std::string(className));
    if (methodName != kBridgeMethod) throw NativeCallError("no static method " + std::string(methodName));
    rapidjson::Document command;
    // The depth is checked on the raw text before a document is built from it. The parse takes
    // pointer and length because a string_view need not end in a null.
    if (!JsonNesting::Within(param)) throw NativeCallError("command nests too deeply");
    command.Parse<rapidjson::kParseIterativeFlag>(param.data(), param.size());
    if (command.HasParseError() || !command.IsObject()) throw NativeCallError("command is no JSON object");
    const rapidjson::Value& root = command;
    const auto cmd = root.FindMember("cmd");
    if (cmd != root.MemberEnd() && cmd->value.IsString() &&
        std::string_view(cmd->value.GetString()) == "getAppParam") {
        return AppParamAnswer(state.appParam);
    }
    return "{}";
}

void NativeSdk::IosUpload(std::string_view param) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.commands.push_back({Route::IosUpload, {}, {}, std::string(param)});
}

void NativeSdk::IosMessage(std::string_view param) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.commands.push_back({Route::IosMessage, {}, {}, std::string(param)});
}

void NativeSdk::SetAppParam(std::string formText) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.appParam = std::move(formText);
}

std::string NativeSdk::AppParam() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.appParam;
}

void NativeSdk::SetFailing(bool failing) {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.failing = failing;
}

std::vector<NativeSdk::Command> NativeSdk::Commands() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    // The copy is made before the lock is released, so the caller can walk it while other threads
    // go on recording.
    return state.commands;
}

void NativeSdk::ClearCommands() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.commands.clear();
}

void NativeSdk::Reset() {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    state.commands.clear();
    // DefaultAppParam takes no lock and may be called here; AppParam or ClearCommands would lock
    // the same non-recursive mutex again.
    state.appParam = DefaultAppParam();
    state.failing = false;
}

}  // namespace slg::platform
