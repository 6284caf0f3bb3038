// LuaState: owns one Lua 5.4 state with the standard libraries and the binding installed: every class
// and enum of the reflection registry is a global under its registered name, engine objects are held
// weakly, "IsNull(x)" tells a destroyed object from a live one. Main thread only.
#pragma once

#include <lua.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaStateLink.h"
#include "platform/lua/LuaTable.h"
#include "platform/reflect/Value.h"

namespace slg::platform {

class LuaClassBinder;

class LuaState {
  public:
    // Gives a script's bytes for the name given to `require`, or nullopt when this loader does not
    // have it. It may rewrite `name`: the result becomes the chunk's file name in error messages.
    using Loader = std::function<std::optional<std::string>(std::string& name)>;

    LuaState();
    // Closes the state whatever native code still holds; those handles then read as gone.
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The main thread; nullptr once disposed.
    lua_State* L() const { return L_; }
    // The LuaState that made L (any of its threads), nullptr for states made elsewhere.
    static LuaState* Of(lua_State* L);
    const std::shared_ptr<LuaStateLink>& link() const { return link_; }
    LuaClassBinder& binder() { return *binder_; }

    // Compiles and runs a chunk; gives its results. With `env`, the chunk's globals are that table.
    // Syntax and run-time errors are thrown as LuaError (with the traceback).
    std::vector<Value> DoString(std::string_view chunk, const std::string& chunkName = "chunk",
                                const LuaTable& env = {});
    // Compiles a chunk without running it; LuaError for a syntax error.
    LuaFunction LoadString(std::string_view chunk, const std::string& chunkName, const LuaTable& env = {});

    Value GetGlobal(std::string_view name) const;
    void SetGlobal(std::string_view name, const Value& value);
    // The global as a script function; none when absent or not a function.
    LuaFunction GetGlobalFunction(std::string_view name) const;
    LuaTable Globals() const;
    LuaTable NewTable() const;

    // Where a loader sits among `require`'s searchers: right after the preloaded modules (ahead of
    // package.path and package.cpath), or after all of them.
    enum class LoaderPlace { BeforeFiles, AfterFiles };
    // Adds a loader consulted by `require`; loaders of one place run in the order they were added.
    void AddLoader(Loader loader, LoaderPlace place = LoaderPlace::BeforeFiles);

    // The maintenance step: frees the registry slots of script values native code let go of.
    // Gives how many were freed.
    int Tick();

    // Native handles to this state's values now held, by kind.
    int NativeFunctionRefCount() const { return link_->functionRefs(); }
    int NativeTableRefCount() const { return link_->tableRefs(); }

    // Closes the state. Refused with LuaDisposeRefused (the state stays open) while native code holds
    // references to script functions. Disposing twice does nothing.
    void Dispose();
    bool disposed() const { return L_ == nullptr; }

  private:
    static int Searcher(lua_State* L);
    static int Print(lua_State* L);
    void InstallSearchers();
    void RequireOpen(const char* what) const;
    void Close();

    lua_State* L_ = nullptr;
    std::shared_ptr<LuaStateLink> link_;
    std::unique_ptr<LuaClassBinder> binder_;
    std::vector<Loader> loaders_;
    std::vector<Loader> lateLoaders_;
};

}  // namespace slg::platform
