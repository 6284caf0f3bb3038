// SDKInterface: the one text-in, text-out call into the phone platform's native SDK, and the path its
// messages take back. On Android the call is the bridge class's static method; on iOS only "upload"
// leaves the shell; the desktop stands in for a login that always succeeds locally.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace slg {

class SDKInterface {
  public:
    // Calls the platform SDK with a JSON command text and gives its JSON answer; never raises: a failed
    // call gives "{}" and a log line.
    static std::string Call(const std::string& clsName, const std::string& funcName,
                            const std::string& param);

    // A JSON object of text members, written in the order given (the commands the shell sends).
    static std::string JsonObject(
        std::initializer_list<std::pair<std::string_view, std::string_view>> members);

    // A tracking point on iOS: the iOS bridge's upload once it is installed (the hook below), else the
    // platform side's.
    static void IosUpload(const std::string& point);
    static inline std::function<void(const std::string& point)> iosUpload;

    // Where the SDK's messages go (the scripts' SDK entry point, installed by the screens that own it);
    // unset, messages are dropped.
    static inline std::function<void(const std::string& message)> deliverMessage;

  private:
    static std::string DesktopSdk(const std::string& param);
    static void Deliver(const std::string& message);
};

}  // namespace slg
