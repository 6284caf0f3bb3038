// LuaMetamethods: the C functions behind boxes and class tables: member reads and writes, method
// calls with overload choice, constructors, identity, text forms and finalisers. Every one runs its
// native part guarded, so a C++ exception becomes a Lua error at the script's position.
#pragma once

#include <lua.hpp>

#include <string>

namespace slg::platform {

class LuaClassBinding;

class LuaMetamethods {
  public:
    // Instance boxes. Upvalues: the class's member cache table and the binding (light userdata).
    static int InstanceIndex(lua_State* L);
    // The member cache's own __index: resolves a name on first use and stores the entry. Upvalues
    // as InstanceIndex.
    static int ResolveMember(lua_State* L);
    static int InstanceNewIndex(lua_State* L);
    static int InstanceEq(lua_State* L);
    static int InstanceToString(lua_State* L);
    static int BoxedGc(lua_State* L);

    // Container views (classes with ContainerAccess): members by name first, then entries by key;
    // `#view` and `pairs(view)` in the container's order. Upvalues as InstanceIndex.
    static int ViewIndex(lua_State* L);
    // Upvalue: the binding.
    static int ViewLen(lua_State* L);
    static int ViewPairs(lua_State* L);
    // The iterator pairs() hands out. Upvalues: the binding and the next position.
    static int ViewNext(lua_State* L);

    // A method set's closure. Upvalue: the LuaMethodSet (light userdata).
    static int CallMethodSet(lua_State* L);

    // Class tables. Upvalue: the binding (light userdata).
    static int ClassIndex(lua_State* L);
    static int ClassNewIndex(lua_State* L);
    static int ClassCall(lua_State* L);
    static int ClassToString(lua_State* L);

    // IsNull(x) and x:IsNull(): nil, or an engine object that has been destroyed.
    static int IsNullFunction(lua_State* L);

    // A native callable pushed as a Lua function. Upvalue: the userdata holding it.
    static int CallNativeFunction(lua_State* L);
    static int NativeFunctionGc(lua_State* L);

  private:
    // Fills the member cache for `name` and leaves the cached entry on the stack.
    static void ResolveInstanceMember(lua_State* L, LuaClassBinding& binding, const char* name);
};

}  // namespace slg::platform
