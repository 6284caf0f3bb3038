// LuaFunction: protected calls of script functions held by native code.
#include "platform/lua/LuaFunction.h"

#include <stdexcept>

#include "platform/lua/LuaCall.h"
#include "platform/lua/LuaValues.h"
#include "platform/base/Log.h"

namespace slg::platform {

namespace {
// Holds script functions for native code and runs them as protected calls that leave the Lua stack
// as they found it. FromStack accepts functions and values with a __call metamethod. The public
// calls first ask StateForCall for a usable state and return an empty result without one;
// otherwise they hand Run a callback that pushes the arguments. Run copies the results into Values
// before it drops them from the stack.
bool IsCallable(lua_State* L, int index) {
    if (lua_isfunction(L, index)) return true;
    if (luaL_getmetafield(L, index, "__call") == LUA_TNIL) return false;
    lua_pop(L, 1);
    return true;
}
}  // namespace

// Nil or an absent argument gives an empty LuaFunction instead of an error, so optional callbacks
// can be passed straight through.
LuaFunction LuaFunction::FromStack(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return {};
    if (!IsCallable(L, index))
        throw std::invalid_argument(std::string("expected a function but the value is a ") +
                                    luaL_typename(L, index));
    return LuaFunction(LuaRef(L, index, LuaRefKind::Function));
}

lua_State* LuaFunction::StateForCall() const {
    // An empty function returns quietly; only one whose state has gone logs the warning.
    if (ref_.empty()) return nullptr;
    lua_State* L = ref_.state();
    if (!L)
        Log::Warning("A script function was called after its Lua state was disposed; the call is skipped");
    return L;
}

std::vector<Value> LuaFunction::Run(lua_State* L, const std::function<int(lua_State*)>& pushArguments,
                                    bool allResults) const {
    // Everything above this height belongs to the call, which is how results are counted: with
    // base 4 and three results, top is 7 and slots 5 to 7 are read.
    const int base = lua_gettop(L);
    std::vector<Value> results;
    try {
        luaL_checkstack(L, 3, "LuaFunction");
        ref_.Push(L);
        // An empty callback means no arguments. The returned count must match what was pushed,
        // because the call uses it to find the function beneath them.
        int nargs = pushArguments ? pushArguments(L) : 0;
        LuaCall::Protected(L, nargs, allResults ? LUA_MULTRET : 1);
        const int top = lua_gettop(L);
        results.reserve(static_cast<size_t>(top - base));
        for (int i = base + 1; i <= top; ++i) results.push_back(LuaValues::Read(L, i));
    } catch (...) {
        // Also clears a half-pushed argument list when the callback or a conversion throws.
        lua_settop(L, base);
        throw;
    }
    lua_settop(L, base);
    return results;
}

Value LuaFunction::CallValues(std::span<const Value> args) const {
    lua_State* L = StateForCall();
    if (!L) return {};
    auto results = Run(
        L,
        [args](lua_State* S) {
            // Run reserves only a few slots, so room for a list of any length is made here before
            // pushing; Lua does not grow its stack on a push.
            luaL_checkstack(S, static_cast<int>(args.size()) + 1, "LuaFunction arguments");
            for (const Value& a : args) LuaValues::Push(S, a);
            return static_cast<int>(args.size());
        },
        false);
    return results.empty() ? Value() : std::move(results.front());
}

std::vector<Value> LuaFunction::CallForResults(std::span<const Value> args) const {
    lua_State* L = StateForCall();
    if (!L) return {};
    return Run(
        L,
        [args](lua_State* S) {
            luaL_checkstack(S, static_cast<int>(args.size()) + 1, "LuaFunction arguments");
            for (const Value& a : args) LuaValues::Push(S, a);
            return static_cast<int>(args.size());
        },
        true);
}

Value LuaFunction::CallWithPusher(const std::function<int(lua_State*)>& pushArguments) const {
    lua_State* L = StateForCall();
    if (!L) return {};
    auto results = Run(L, pushArguments, false);
    return results.empty() ? Value() : std::move(results.front());
}

}  // namespace slg::platform

#include "platform/reflect/Reflect.h"

namespace slg::platform {
// Named in the registry so messages about parameters of this type read "LuaFunction".
void RegisterLuaFunction() {
    Reflect::Class<LuaFunction>("LuaFunction");
}

}  // namespace slg::platform
