// NativeSdk: the stand-in for the phone platform's native SDK layer, which lives outside the shell.
// Android reaches it through one static Java method taking and giving a JSON text; iOS hands it only
// tracking uploads. The stand-in keeps every command it receives (the player's log and the tests read
// them) and answers "getAppParam" with the device's system parameters; every other command gets "{}".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

// A native call that could not be made (unknown class or method, an answer the bridge refused).
class NativeCallError : public std::runtime_error {
  public:
    explicit NativeCallError(const std::string& message) : std::runtime_error(message) {}
};

class NativeSdk {
  public:
    // The one class and static method the Android bridge exposes.
    static constexpr std::string_view kBridgeClass = "com.game.app.FuncFromNative";
    static constexpr std::string_view kBridgeMethod = "nativeCall";

    enum class Route { AndroidNativeCall, IosUpload, IosMessage };

    struct Command {
        Route route;
        std::string className;
        std::string methodName;
        std::string param;
    };

    // Android: calls the static method `methodName` of the Java class `className` with one text and
    // gives its text result. Throws NativeCallError for a class or method the bridge does not have,
    // for a parameter that is no JSON object, and while failures are injected.
    static std::string CallStatic(std::string_view className, std::string_view methodName,
                                  std::string_view param);

    // iOS: a tracking upload handed to the platform side.
    static void IosUpload(std::string_view param);
    // iOS: a message the shell hands to the platform side (the checked login, "onCsLoginCb").
    static void IosMessage(std::string_view param);

    // The form text answered in "data" of "getAppParam" (without leading "&"); empty makes the answer
    // carry no data, so the shell falls back to its own parameters.
    static void SetAppParam(std::string formText);
    static std::string AppParam();
    // The system parameters a stand-in Android device reports unless told otherwise.
    static std::string DefaultAppParam();

    // Makes every call fail (a bridge that is missing or crashed), for the failure paths.
    static void SetFailing(bool failing);

    static std::vector<Command> Commands();
    static void ClearCommands();
    // Back to the start: no commands, the default app parameters, no failure.
    static void Reset();
};

}  // namespace slg::platform
