// LuaTable: a native handle to a Lua table (a script environment, an owner or a listener table).
// Like LuaFunction it knows its state: once the state is gone, reads give nil, writes are skipped
// and both are logged.
#pragma once

#include <lua.hpp>

#include <string_view>

#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaRef.h"
#include "platform/reflect/Value.h"

namespace slg::platform {

class LuaTable {
  public:
    LuaTable() = default;
    // The table at `index`; none for nil; std::invalid_argument for anything else.
    static LuaTable FromStack(lua_State* L, int index);

    explicit operator bool() const { return !ref_.empty(); }
    bool alive() const { return ref_.alive(); }

    // Ordinary reads and writes: metamethods run, so a read falls through an "__index" table. A Lua
    // error raised by a metamethod is thrown as LuaError.
    Value Get(std::string_view key) const;
    void Set(std::string_view key, const Value& value) const;
    // The member as a script function; none when absent or not callable.
    LuaFunction GetFunction(std::string_view key) const;
    LuaTable GetTable(std::string_view key) const;
    // Sets the member to this table (or to nil when `table` is none).
    void SetTable(std::string_view key, const LuaTable& table) const;
    void SetMetatable(const LuaTable& metatable) const;

    bool Push(lua_State* L) const { return ref_.Push(L); }
    const LuaRef& ref() const { return ref_; }
    void reset() { ref_.reset(); }
    bool operator==(const LuaTable& other) const { return ref_.SameValueAs(other.ref_); }

  private:
    explicit LuaTable(LuaRef ref) : ref_(std::move(ref)) {}
    lua_State* StateForUse(const char* what) const;

    LuaRef ref_;
};

}  // namespace slg::platform
