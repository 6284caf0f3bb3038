// ShellScriptBindings: the registry entries that make shell classes written outside the Lua host
// reachable from scripts (GUtils, LD, LuaHelp, HOTDefine, Para, HUD, AB and the assets it hands out).
// The entries live in src/luahost/bindings/, one file per subsystem; Linked() refers to each, so a
// program that makes Lua states always carries them (a static library would drop them otherwise).
#pragma once

namespace slg {

class ShellScriptBindings {
public:
    // True once every binding file is linked in; calling it costs nothing.
    static bool Linked();
};

}  // namespace slg
