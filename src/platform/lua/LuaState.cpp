// LuaState: creation, chunks, globals, the script loaders, maintenance and disposal.
#include "platform/lua/LuaState.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/lua/LuaCall.h"
#include "platform/lua/LuaClassBinder.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaErrorBoundary.h"
#include "platform/lua/LuaValues.h"

namespace slg::platform {

namespace {
// Its address keys the owning LuaState in the registry, which every thread of a state shares and
// which a state made elsewhere simply lacks (its extra space would hold whatever was there).
const char kOwnerKey = 0;
}  // namespace

LuaState::LuaState() {
    L_ = luaL_newstate();
    if (!L_) throw std::runtime_error("LuaState: cannot make a Lua state (out of memory)");
    lua_pushlightuserdata(L_, this);
    lua_rawsetp(L_, LUA_REGISTRYINDEX, &kOwnerKey);
    link_ = std::make_shared<LuaStateLink>(L_);
    luaL_openlibs(L_);
    lua_pushcfunction(L_, Print);
    lua_setglobal(L_, "print");
    binder_ = std::make_unique<LuaClassBinder>(L_);
    binder_->Install();
    InstallSearchers();
}

LuaState::~LuaState() {
    Close();
}

LuaState* LuaState::Of(lua_State* L) {
    if (!L) return nullptr;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kOwnerKey);
    auto* owner = static_cast<LuaState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return owner;
}

void LuaState::RequireOpen(const char* what) const {
    if (!L_) throw std::logic_error(fmt::format("LuaState::{}: the state has been disposed", what));
}

std::vector<Value> LuaState::DoString(std::string_view chunk, const std::string& chunkName,
                                      const LuaTable& env) {
    RequireOpen("DoString");
    const int base = lua_gettop(L_);
    LuaFunction compiled = LoadString(chunk, chunkName, env);
    compiled.Push(L_);
    compiled.reset();  // the stack holds it now; no native reference is left behind
    LuaCall::Protected(L_, 0, LUA_MULTRET);
    std::vector<Value> results;
    try {
        for (int i = base + 1; i <= lua_gettop(L_); ++i) results.push_back(LuaValues::Read(L_, i));
    } catch (...) {
        lua_settop(L_, base);
        throw;
    }
    lua_settop(L_, base);
    return results;
}

LuaFunction LuaState::LoadString(std::string_view chunk, const std::string& chunkName, const LuaTable& env) {
    RequireOpen("LoadString");
    const int base = lua_gettop(L_);
    if (luaL_loadbuffer(L_, chunk.data(), chunk.size(), chunkName.c_str()) != LUA_OK) {
        std::string message = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "syntax error";
        lua_settop(L_, base);
        throw LuaError(message, "");
    }
    if (env) {
        // A main chunk's first upvalue is its _ENV.
        if (env.Push(L_)) lua_setupvalue(L_, -2, 1);
    }
    LuaFunction function = LuaFunction::FromStack(L_, -1);
    lua_settop(L_, base);
    return function;
}

Value LuaState::GetGlobal(std::string_view name) const {
    RequireOpen("GetGlobal");
    return Globals().Get(name);
}

void LuaState::SetGlobal(std::string_view name, const Value& value) {
    RequireOpen("SetGlobal");
    Globals().Set(name, value);
}

LuaFunction LuaState::GetGlobalFunction(std::string_view name) const {
    RequireOpen("GetGlobalFunction");
    return Globals().GetFunction(name);
}

LuaTable LuaState::Globals() const {
    RequireOpen("Globals");
    lua_pushglobaltable(L_);
    LuaTable table = LuaTable::FromStack(L_, -1);
    lua_pop(L_, 1);
    return table;
}

LuaTable LuaState::NewTable() const {
    RequireOpen("NewTable");
    lua_newtable(L_);
    LuaTable table = LuaTable::FromStack(L_, -1);
    lua_pop(L_, 1);
    return table;
}

void LuaState::AddLoader(Loader loader, LoaderPlace place) {
    RequireOpen("AddLoader");
    (place == LoaderPlace::BeforeFiles ? loaders_ : lateLoaders_).push_back(std::move(loader));
}

void LuaState::InstallSearchers() {
    // package.searchers[1] is the preload searcher; the early loaders go right after it, ahead of the
    // file search, the late ones after everything.
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "searchers");
    const auto count = static_cast<lua_Integer>(lua_rawlen(L_, -1));
    for (lua_Integer i = count; i >= 2; --i) {
        lua_rawgeti(L_, -1, i);
        lua_rawseti(L_, -2, i + 1);
    }
    lua_pushlightuserdata(L_, &loaders_);
    lua_pushcclosure(L_, Searcher, 1);
    lua_rawseti(L_, -2, 2);
    lua_pushlightuserdata(L_, &lateLoaders_);
    lua_pushcclosure(L_, Searcher, 1);
    lua_rawseti(L_, -2, count + 2);
    lua_pop(L_, 2);
}

int LuaState::Searcher(lua_State* L) {
    const auto& loaders = *static_cast<const std::vector<Loader>*>(lua_touserdata(L, lua_upvalueindex(1)));
    const std::string requested = luaL_checkstring(L, 1);
    if (loaders.empty()) return 0;  // nothing to add to require's message
    return RunGuarded(L, [&]() -> int {
        for (const Loader& loader : loaders) {
            std::string fileName = requested;
            std::optional<std::string> bytes = loader(fileName);
            if (!bytes) continue;
            const std::string chunkName = "@" + fileName;
            if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) != LUA_OK) {
                std::string problem = lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error";
                lua_pop(L, 1);
                throw std::runtime_error(fmt::format("error loading module '{}' from script '{}':\n\t{}",
                                                     requested, fileName, problem));
            }
            lua_pushlstring(L, fileName.data(), fileName.size());
            return 2;
        }
        lua_pushstring(L, fmt::format("\n\tno script '{}' in the script loaders", requested).c_str());
        return 1;
    });
}

int LuaState::Print(lua_State* L) {
    // Scripts print through the engine log, so their output lands wherever the log goes; the prefix
    // tells their lines from the engine's (the log file leaves them out).
    const int n = lua_gettop(L);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    luaL_addstring(&buffer, "LUA: ");
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&buffer, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    Log::Info(std::string_view(text, length));
    return 0;
}

int LuaState::Tick() {
    if (!L_) return 0;
    return link_->FreeReleased();
}

void LuaState::Dispose() {
    if (!L_) return;
    link_->FreeReleased();
    if (link_->functionRefs() > 0) throw LuaDisposeRefused(link_->functionRefs());
    Close();
}

void LuaState::Close() {
    if (!L_) return;
    lua_State* L = L_;
    // Handles released while the state closes (userdata finalisers drop native values) must not
    // queue slots of a state that is going away.
    link_->MarkClosed();
    L_ = nullptr;
    lua_close(L);
    binder_.reset();
    loaders_.clear();
    lateLoaders_.clear();
}

}  // namespace slg::platform
