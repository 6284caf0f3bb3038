// HudRecorder: a Lua state installed as the current one whose g_HUD, mal.sdkCallBack and LEnum record
// every call the shell makes, as texts like "OnConnectOpen(0)" or "ShowReconnect(1,'Socket disconnect')".
// A call that does not come as a method call (g_HUD first) is recorded as an error.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace slg::platform {
class LuaState;
}

namespace slg::test {

class HudRecorder {
  public:
    HudRecorder();
    ~HudRecorder();
    HudRecorder(const HudRecorder&) = delete;
    HudRecorder& operator=(const HudRecorder&) = delete;

    std::vector<std::string> Calls() const;
    // Calls whose text starts with `name`.
    std::vector<std::string> CallsOf(const std::string& name) const;
    void Clear();
    platform::LuaState& lua() { return *lua_; }

  private:
    std::shared_ptr<platform::LuaState> lua_;
};

}  // namespace slg::test
