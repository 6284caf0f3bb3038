// LuaFunction: a native callable holding a script function (or a callable table). It knows its
// state: once the state is gone a call is skipped and logged, never a crash. A default-made
// LuaFunction is none; callers skip calls while their function is none.
#pragma once

#include <lua.hpp>

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "platform/lua/LuaRef.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueTraits.h"

namespace slg::platform {

class LuaFunction {
  public:
    LuaFunction() = default;
    // The function at `index`; none for nil. A table or userdata with a __call metamethod is
    // accepted too. Throws std::invalid_argument for anything else.
    static LuaFunction FromStack(lua_State* L, int index);

    // Holds a function (even one whose state is gone).
    explicit operator bool() const { return !ref_.empty(); }
    bool IsNone() const { return ref_.empty(); }
    // Holds a function whose state is still open.
    bool alive() const { return ref_.alive(); }

    // Calls with the arguments converted to Values; gives the first result (nil when none). A Lua
    // error is thrown as LuaError with the Lua traceback. After the state is gone: logs a warning and
    // gives nil. Calling none gives nil.
    template <typename... A>
    Value Call(A&&... args) const {
        std::array<Value, sizeof...(A)> values{ArgumentValue(std::forward<A>(args))...};
        return CallValues(std::span<const Value>(values.data(), values.size()));
    }
    Value CallValues(std::span<const Value> args) const;
    // All results.
    std::vector<Value> CallForResults(std::span<const Value> args) const;
    // For arguments without a Value form (a protobuf message as a table): `pushArguments` pushes
    // them and returns how many it pushed.
    Value CallWithPusher(const std::function<int(lua_State*)>& pushArguments) const;

    // Pushes the function onto L (a thread of the same state); false when none or gone.
    bool Push(lua_State* L) const { return ref_.Push(L); }
    const LuaRef& ref() const { return ref_; }
    void reset() { ref_.reset(); }

    // The same script function of the same state.
    bool operator==(const LuaFunction& other) const { return ref_.SameValueAs(other.ref_); }

  private:
    template <typename A>
    static Value ArgumentValue(A&& argument) {
        if constexpr (std::is_convertible_v<A, Value>)
            return Value(std::forward<A>(argument));
        else
            return ToValue(std::forward<A>(argument));
    }
    explicit LuaFunction(LuaRef ref) : ref_(std::move(ref)) {}
    // The state to call on, or nullptr (after logging) when the call must be skipped.
    lua_State* StateForCall() const;
    std::vector<Value> Run(lua_State* L, const std::function<int(lua_State*)>& pushArguments,
                           bool allResults) const;

    LuaRef ref_;
};

// The Value form of a script function: a native callable that calls the LuaFunction. Kept as a named
// type so the binding can find the script function inside a Value again (std::function::target).
struct LuaFunctionCaller {
    LuaFunction function;
    Value operator()(const std::vector<Value>& arguments) const { return function.CallValues(arguments); }
};

}  // namespace slg::platform
