// LuaClassBinder: the binding of one Lua state to the reflection registry. It makes a global table
// per registered class (static members, constructors through a call, instance methods called with
// the instance first) and per registered enum (name -> value), the metatables of instance boxes, and
// a weak cache so one engine object is one userdata for as long as scripts hold it.
#pragma once

#include <lua.hpp>

#include <array>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/lua/LuaBoxes.h"
#include "platform/lua/LuaClassBinding.h"
#include "platform/reflect/Value.h"

namespace slg::platform {

class Object;
class EnumInfo;

class LuaClassBinder {
  public:
    explicit LuaClassBinder(lua_State* L);
    LuaClassBinder(const LuaClassBinder&) = delete;
    LuaClassBinder& operator=(const LuaClassBinder&) = delete;

    // Class and enum globals, and the global IsNull.
    void Install();

    // The binder of L's state (std::logic_error for states not made by LuaState).
    static LuaClassBinder& Of(lua_State* L);

    void PushObject(lua_State* L, Object* object);
    void PushBoxed(lua_State* L, const BoxedValue& boxed);
    // A math value (Vector3, Color, ...) as a box holding a copy.
    void PushValueType(lua_State* L, const Value& value);

    // The box at `index`, nullptr when the value is not one of this binding's boxes.
    static LuaBox* ToBox(lua_State* L, int index);
    // The same, answered by two pointer compares when the box is of the `expected` class (a
    // method's self nearly always is); any other value takes the general look-up.
    static LuaBox* ToBoxOf(lua_State* L, int index, const LuaClassBinding& expected);
    // The indexed value inside a box's own __index or __newindex: the VM passes the value whose
    // metatable holds the metamethod, so checking the box's binding stands in for the metatable
    // look-up (only the debug library can pass anything else, and that still fails safely).
    static LuaBox* IndexedBox(lua_State* L, const LuaClassBinding& binding);
    // What a box holds as a Value (a destroyed object reads as none).
    static Value BoxToValue(const LuaBox* box);
    // The instance inside a box as a pointer to `owner` (a class of the box's lineage). Throws
    // std::runtime_error naming the member ("Class.member") when the object has been destroyed.
    static void* InstancePointer(LuaBox* box, const ClassInfo& owner, std::string_view member);
    // An object box whose object is gone, or nil.
    static bool IsNull(lua_State* L, int index);

    LuaClassBinding& BindingFor(const ClassInfo& cls);
    // Pushes the closure for a method set (made once per set).
    void PushMethodSet(lua_State* L, LuaMethodSet& set);

  private:
    void MakeMetatable(LuaClassBinding& binding);
    void MakeClassTable(LuaClassBinding& binding);
    // Pops the value on top and stores it under the (dotted) name; false when the name is taken.
    bool PlaceGlobal(const std::string& name);
    void InstallEnum(const EnumInfo& info);
    LuaBoxKind KindOf(const ClassInfo& cls) const;

    lua_State* L_;
    int objectCacheRef_ = LUA_NOREF;
    int methodClosuresRef_ = LUA_NOREF;
    std::unordered_map<const ClassInfo*, std::unique_ptr<LuaClassBinding>> bindings_;
    std::unordered_map<std::type_index, const ClassInfo*> valueTypes_;
    // The binding of each math value kind, by ValueType, filled as each is first pushed.
    std::array<LuaClassBinding*, static_cast<size_t>(ValueType::Function) + 1> valueBindings_{};
    // Stand-in classes (no members) for unregistered plain types met in boxed values.
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> opaqueClasses_;
};

}  // namespace slg::platform
