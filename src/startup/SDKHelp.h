// SDKHelp: the component that receives the native SDK's messages (JSON texts) and dispatches them: on
// iOS the login-check and tracking-upload requests belong to the iOS bridge; every other message, and
// every message on the other platforms, goes to the scripts through the HUD.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class SDKHelp : public platform::MonoBehaviour {
  public:
    // The scene object the native SDK addresses its messages to.
    static constexpr const char* kObjectName = "SDKHelp";

    void SDKCall(const std::string& para);

    // Links the component and its registration into programs that only name it in scene files.
    static void EnsureRegistered();

    // Whether a message is one the iOS bridge handles itself ("onSdkCallCsLogin", "onSdkCallCsUpload").
    static bool IsIosBridgeCommand(const std::string& para);
    // That command's name, empty for every other message.
    static std::string IosBridgeCommand(const std::string& para);

  protected:
    void Awake() override;

  private:
    static inline platform::Ref<SDKHelp> instance_;
};

}  // namespace slg
