// LuaTestState: a plain Lua state with the standard libraries and the preloaded native modules.
#include "support/LuaTestState.h"

#include "platform/lua/LuaModules.h"

namespace slg::test {
namespace {

// Runs Lua chunks and turns their errors into C++ exceptions. Load empties the stack and puts this
// handler at index 1 with the compiled chunk above it; Run calls the chunk under the handler and
// then removes it. The typed variants build on Run and check the count and type of what it left.
// RunForError drops the handler first. Results of a successful Run stay on the stack until the
// next Load.
int Traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    // Level 1 leaves this handler out of the trace. The fallback text ensures that a table raised
    // as an error still yields a string message.
    luaL_traceback(L, L, message != nullptr ? message : "(error object is not a string)", 1);
    return 1;
}

}  // namespace

LuaTestState::LuaTestState() : L_(luaL_newstate()) {
    luaL_openlibs(L_);
    platform::PreloadLuaModules(L_);
}

LuaTestState::~LuaTestState() {
    lua_close(L_);
}

int LuaTestState::Load(std::string_view code) {
    lua_settop(L_, 0);
    lua_pushcfunction(L_, Traceback);
    return luaL_loadbuffer(L_, code.data(), code.size(), "=test");
}

int LuaTestState::Run(std::string_view code) {
    // A compile error and a runtime error both leave their message on top, so one branch handles
    // them. The last argument is the handler's stack index.
    if (Load(code) != LUA_OK || lua_pcall(L_, 0, LUA_MULTRET, 1) != LUA_OK) {
        // Copied before the stack is cleared, because Lua may free the string once nothing refers
        // to it.
        const std::string message = lua_tostring(L_, -1);
        lua_settop(L_, 0);
        throw std::runtime_error(message);
    }
    // Taking the handler from the bottom shifts the results down: two results at 2 and 3 move to 1
    // and 2, and the top equals their count.
    lua_remove(L_, 1);
    return lua_gettop(L_);
}

std::string LuaTestState::RunForString(std::string_view code) {
    // lua_type is strict here, whereas lua_isstring would also accept a number.
    if (Run(code) != 1 || lua_type(L_, 1) != LUA_TSTRING) {
        throw std::runtime_error("chunk did not return one string: " + std::string(code));
    }
    size_t length = 0;
    const char* text = lua_tolstring(L_, 1, &length);
    return std::string(text, length);
}

lua_Integer LuaTestState::RunForInteger(std::string_view code) {
    // A float is refused even when it is whole, so a chunk returning 3.0 fails.
    if (Run(code) != 1 || !lua_isinteger(L_, 1)) {
        throw std::runtime_error("chunk did not return one integer: " + std::string(code));
    }
    return lua_tointeger(L_, 1);
}

bool LuaTestState::RunForBool(std::string_view code) {
    if (Run(code) != 1 || lua_type(L_, 1) != LUA_TBOOLEAN) {
        throw std::runtime_error("chunk did not return one boolean: " + std::string(code));
    }
    return lua_toboolean(L_, 1) != 0;
}

std::string LuaTestState::RunForError(std::string_view code) {
    if (Load(code) != LUA_OK) {
        throw std::runtime_error("chunk does not compile: " + std::string(lua_tostring(L_, -1)));
    }
    // No traceback handler here: the message alone is what the caller inspects.
    lua_remove(L_, 1);
    if (lua_pcall(L_, 0, 0, 0) == LUA_OK) {
        throw std::runtime_error("chunk did not raise: " + std::string(code));
    }
    const std::string message = lua_tostring(L_, -1);
    lua_settop(L_, 0);
    return message;
}

void LuaTestState::SetGlobalBytes(const char* name, std::string_view bytes) {
    // Pushed with its length, so zero bytes inside the data survive.
    lua_pushlstring(L_, bytes.data(), bytes.size());
    lua_setglobal(L_, name);
}

}  // namespace slg::test
