// LuaScriptRunner: the prepared state and the protected run of a file.
#include "luahost/LuaScriptRunner.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "luahost/LuaBehaviour.h"
#include "luahost/LuaScriptLoader.h"
#include "net/proto/DescriptorSet.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaModules.h"

namespace slg {

namespace {

bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void Prepare(platform::LuaState& state, const std::string& path, const std::vector<std::string>& args) {
    lua_State* L = state.L();
    platform::PreloadLuaModules(L);
    platform::RegisterProtoDescriptorSet(L, proto::GameDescriptorSet());
    // Files beside the script first; the game's bundles only for names found nowhere else.
    state.AddLoader(&LuaScriptLoader::Load, platform::LuaState::LoaderPlace::AfterFiles);
    // Modules beside the file are found before anything else on package.path. A folder holding ';'
    // (the entry separator) or '?' (the name placeholder) cannot be written as an entry; it is left out.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    if (folder.find_first_of(";?") == std::string::npos) {
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "path");
        const std::string current = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        lua_pushstring(L, (folder + "/?.lua;" + current).c_str());
        lua_setfield(L, -2, "path");
        lua_pop(L, 1);
    }
    // arg[0] is the file, arg[1..] its arguments, as the stand-alone interpreter gives them.
    lua_createtable(L, static_cast<int>(args.size()), 1);
    lua_pushstring(L, path.c_str());
    lua_rawseti(L, -2, 0);
    for (size_t i = 0; i < args.size(); ++i) {
        lua_pushlstring(L, args[i].data(), args[i].size());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setglobal(L, "arg");
}

}  // namespace

int LuaScriptRunner::RunFile(const std::string& path, const std::vector<std::string>& args,
                             std::ostream& errors) {
    std::string source;
    if (!ReadWhole(path, source)) {
        errors << "slg-player: cannot read the Lua file \"" << path << "\"\n";
        return kExitError;
    }
    try {
        auto state = LuaBehaviour::GetNewLuaEnv();
        Prepare(*state, path, args);
        platform::LuaFunction chunk = state->LoadString(source, "@" + path);
        std::vector<platform::Value> values(args.begin(), args.end());
        chunk.CallForResults(values);
    } catch (const platform::LuaError& error) {
        errors << error.message() << "\n";
        if (!error.traceback().empty()) errors << error.traceback() << "\n";
        return kExitError;
    } catch (const std::exception& error) {
        errors << "slg-player: " << error.what() << "\n";
        return kExitError;
    }
    return kExitOk;
}

}  // namespace slg
