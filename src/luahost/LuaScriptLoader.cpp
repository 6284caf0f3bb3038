// LuaScriptLoader: require names to bundle assets.
#include "luahost/LuaScriptLoader.h"

#include "assets/AB.h"
#include "luahost/LuaInitGlobal.h"

namespace slg {

// Turns a require name into candidate bundles and an asset name, then returns the bytes from the
// first bundle that has the asset. The split is at the first slash: "a/b/C" gives bundle "a" and
// asset "b/C.lua".
LuaScriptLoader::Source LuaScriptLoader::SourceOf(const std::string& requireName) {
    const size_t slash = requireName.find('/');
    if (slash != std::string::npos)
        return Source{{requireName.substr(0, slash)}, requireName.substr(slash + 1) + ".lua"};
    return Source{{LuaInitGlobal::STR_AB_SCRIPT_NAME, "script_luac"}, requireName + ".lua"};
}

std::optional<std::string> LuaScriptLoader::Load(std::string& name) {
    Source source = SourceOf(name);
    name = source.assetName;
    for (const std::string& bundle : source.bundles) {
        auto asset = AB::GetAssetText(bundle, source.assetName);
        if (!asset) continue;
        const auto& bytes = asset->bytes();
        // The explicit length keeps zero bytes, which precompiled chunks contain.
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return std::nullopt;
}

}  // namespace slg
