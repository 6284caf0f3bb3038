// LuaError: message and traceback of Lua errors; the refusal to dispose a state still referenced.
#include "platform/lua/LuaError.h"

#include <fmt/format.h>

namespace slg::platform {

namespace {
std::string Joined(const std::string& message, const std::string& traceback) {
    return traceback.empty() ? message : message + "\n" + traceback;
}
}  // namespace

LuaError::LuaError(std::string message, std::string traceback)
    : std::runtime_error(Joined(message, traceback)),
      message_(std::move(message)),
      traceback_(std::move(traceback)) {}

LuaError LuaError::FromHandlerText(const std::string& text) {
    // The handler appends the traceback last, so the final marker is the one it wrote even when the
    // message itself quotes an inner traceback.
    const std::string marker = "\nstack traceback:";
    size_t at = text.rfind(marker);
    if (at == std::string::npos) return LuaError(text, "");
    return LuaError(text.substr(0, at), text.substr(at + 1));
}

LuaDisposeRefused::LuaDisposeRefused(int functionReferences)
    : std::runtime_error(
          fmt::format("the Lua state cannot be disposed: native code still holds {} reference(s) to "
                      "script functions",
                      functionReferences)),
      functionReferences_(functionReferences) {}

}  // namespace slg::platform
