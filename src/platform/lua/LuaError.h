// LuaError: a Lua error seen from native code: the message and the Lua traceback where it was raised.
#pragma once

#include <stdexcept>
#include <string>

namespace slg::platform {

class LuaError : public std::runtime_error {
  public:
    LuaError(std::string message, std::string traceback);

    // The error message as Lua gave it ("Foo.lua:3: attempt to call a nil value").
    const std::string& message() const { return message_; }
    // "stack traceback:\n\t..." as luaL_traceback writes it; empty when none was taken.
    const std::string& traceback() const { return traceback_; }

    // Splits the text a traceback handler produced into message and traceback.
    static LuaError FromHandlerText(const std::string& text);

  private:
    std::string message_;
    std::string traceback_;
};

// Disposing a state is refused while native code still holds references to its script functions.
class LuaDisposeRefused : public std::runtime_error {
  public:
    explicit LuaDisposeRefused(int functionReferences);
    int functionReferences() const { return functionReferences_; }

  private:
    int functionReferences_;
};

}  // namespace slg::platform
