// LuaScriptRunner: runs one Lua file the way script authors try things: in a state with everything
// the game's scripts have (the binding, the preloaded modules, the "Game" schema registered with
// "protobuf.c", the bundle script loader), the file's folder on package.path, and its arguments in
// `arg` and `...`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace slg {

class LuaScriptRunner {
  public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitError = 1;

    // Runs the file to its end (kExitOk). A Lua error, or a file that cannot be read, writes the
    // message and the Lua traceback to `errors` and gives kExitError.
    static int RunFile(const std::string& path, const std::vector<std::string>& args, std::ostream& errors);
};

}  // namespace slg
