// LuaTestState: a plain Lua state with the standard libraries and the preloaded native modules.
#pragma once

#include <lua.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace slg::test {

class LuaTestState {
  public:
    LuaTestState();
    ~LuaTestState();
    LuaTestState(const LuaTestState&) = delete;
    LuaTestState& operator=(const LuaTestState&) = delete;

    lua_State* L() const { return L_; }

    // Runs a chunk and leaves its results on an otherwise empty stack; returns how many there are.
    // A Lua error becomes std::runtime_error with the message and a traceback.
    int Run(std::string_view code);

    // Runs a chunk that returns one value of the given kind (anything else fails the call).
    std::string RunForString(std::string_view code);
    lua_Integer RunForInteger(std::string_view code);
    bool RunForBool(std::string_view code);

    // Runs a chunk that must raise; returns the error message.
    std::string RunForError(std::string_view code);

    // Sets a global string (bytes from the C++ side, e.g. an encoded message).
    void SetGlobalBytes(const char* name, std::string_view bytes);

  private:
    int Load(std::string_view code);

    lua_State* L_;
};

}  // namespace slg::test
