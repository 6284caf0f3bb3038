// LuaCall: protected calls from native code into Lua, with the Lua traceback kept on failure.
#pragma once

#include <lua.hpp>

namespace slg::platform {

class LuaCall {
  public:
    // Calls the function below the `nargs` arguments on top of L's stack, like lua_pcall with a
    // message handler that adds the traceback. On success the results replace function and arguments;
    // on failure they are popped and a LuaError (message and traceback) is thrown.
    static void Protected(lua_State* L, int nargs, int nresults);

    // The message handler: turns the error object into text (using __tostring when it has one) and
    // appends the traceback of the thread where the error was raised.
    static int TracebackHandler(lua_State* L);
};

}  // namespace slg::platform
