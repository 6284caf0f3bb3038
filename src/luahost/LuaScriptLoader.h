// LuaScriptLoader: the loader `require` consults for scripts in bundles. "ui/Login" is the asset
// "Login.lua" of bundle "ui"; a plain name "Common" is "Common.lua" from the bundle the scripts load
// from (LuaInitGlobal::STR_AB_SCRIPT_NAME), else from "script_luac". The asset name becomes the chunk's
// file name; the bytes are handed over as stored.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace slg {

class LuaScriptLoader {
  public:
    // Where a name given to `require` is looked for: the bundles in order and the asset name.
    struct Source {
        std::vector<std::string> bundles;
        std::string assetName;
    };
    static Source SourceOf(const std::string& requireName);

    // The loader itself: the script's bytes (rewriting `name` to the asset name), or nullopt when no
    // bundle has it. Throws platform::AssetError for a bundle name that is not a plain file name.
    static std::optional<std::string> Load(std::string& name);
};

}  // namespace slg
