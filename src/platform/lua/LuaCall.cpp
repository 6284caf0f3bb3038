// LuaCall: lua_pcall with a traceback handler, failures as LuaError.
#include "platform/lua/LuaCall.h"

#include <string>

#include "platform/lua/LuaError.h"

namespace slg::platform {

// Runs Lua functions under lua_pcall and turns a failure into a C++ LuaError. Protected slips
// TracebackHandler beneath the function; on an error Lua calls it before the stack unwinds, so the
// traceback still shows the failing frames.
int LuaCall::TracebackHandler(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (!message) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            message = lua_tostring(L, -1);
        } else {
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    // Level 1 leaves this handler itself out of the trace.
    luaL_traceback(L, L, message, 1);
    return 1;
}

void LuaCall::Protected(lua_State* L, int nargs, int nresults) {
    luaL_checkstack(L, 2, "LuaCall");
    // With 5 slots in use and 2 arguments the function is at 3; inserting the handler there moves
    // the function to 4.
    int functionIndex = lua_gettop(L) - nargs;
    lua_pushcfunction(L, TracebackHandler);
    lua_insert(L, functionIndex);
    int status = lua_pcall(L, nargs, nresults, functionIndex);
    if (status == LUA_OK) {
        lua_remove(L, functionIndex);
        return;
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // Copied before the pop, after which Lua may free the string.
    std::string handlerText = text ? std::string(text, length) : std::string("(error without a message)");
    lua_settop(L, functionIndex - 1);
    throw LuaError::FromHandlerText(handlerText);
}

}  // namespace slg::platform
