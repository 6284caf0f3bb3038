// LuaClassBinder: class and enum globals, instance metatables, boxes and the object cache.
#include "platform/lua/LuaClassBinder.h"

#include <fmt/format.h>

#include <new>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaMathTypes.h"
#include "platform/lua/LuaMetamethods.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTable.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

namespace {
// Its address is the key under which a binding metatable names its binding.
const char kBoxMarker = 0;

// Plain classes that stand for script values themselves; they get no class table.
bool IsScriptValueType(const ClassInfo& cls) {
    return cls.type() == typeid(LuaFunction) || cls.type() == typeid(LuaTable);
}

// Puts the slot above bit 32 and the generation below it: slot 3, generation 5 gives 12884901893.
// Handles that share a slot but differ in generation thus get separate cache entries.
lua_Integer CacheKey(ObjectHandle handle) {
    return static_cast<lua_Integer>((static_cast<uint64_t>(handle.slot) << 32) | handle.generation);
}
}  // namespace

// Records the math types that have a registered class, without touching the Lua state yet. KindOf
// reads this map, so it must be filled before the first binding is made.
LuaClassBinder::LuaClassBinder(lua_State* L) : L_(L) {
    for (const LuaValueTypeOps& ops : LuaMathTypes::All())
        if (const ClassInfo* cls = Reflect::FindClass(ops.type)) valueTypes_.emplace(ops.type, cls);
}

// Finds the binder through the LuaState that owns L, and throws for a state made in another way.
LuaClassBinder& LuaClassBinder::Of(lua_State* L) {
    LuaState* state = LuaState::Of(L);
    if (!state) throw std::logic_error("LuaClassBinder: the Lua state was not made by LuaState");
    return state->binder();
}

// Must run before PushObject or PushMethodSet, which read the two registry references made here.
// Classes, enums and IsNull then become globals.
void LuaClassBinder::Install() {
    // One userdata per live engine object; weak values, so a box nobody holds can be collected.
    lua_newtable(L_);
    lua_createtable(L_, 0, 1);
    lua_pushliteral(L_, "v");
    lua_setfield(L_, -2, "__mode");
    lua_setmetatable(L_, -2);
    objectCacheRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    // Holds one closure per method set. Unlike the object cache it has strong values, so a closure
    // stays for later pushes.
    lua_newtable(L_);
    methodClosuresRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);

    for (const ClassInfo* cls : Reflect::Classes()) {
        if (IsScriptValueType(*cls)) continue;
        MakeClassTable(BindingFor(*cls));
    }
    // Enums come after the classes: a nested enum then goes into the class table already there.
    // The other way round, PlaceGlobal would make a plain table for the outer name and the class
    // would find it taken.
    for (const EnumInfo* info : Reflect::Enums()) InstallEnum(*info);
    lua_pushcfunction(L_, LuaMetamethods::IsNullFunction);
    lua_setglobal(L_, "IsNull");
}

// The math types are tested first, so a class listed there is held by copy whatever else it is.
LuaBoxKind LuaClassBinder::KindOf(const ClassInfo& cls) const {
    if (valueTypes_.count(cls.type())) return LuaBoxKind::Value;
    return cls.isEngineObject() ? LuaBoxKind::Object : LuaBoxKind::Boxed;
}

// Returns the one binding of a class, making it with its metatable on first use. Metatables,
// closures and boxes keep its raw address, so a binding must stay in place for as long as the Lua
// state can reach it.
LuaClassBinding& LuaClassBinder::BindingFor(const ClassInfo& cls) {
    auto found = bindings_.find(&cls);
    if (found != bindings_.end()) return *found->second;
    const LuaBoxKind kind = KindOf(cls);
    const LuaValueTypeOps* ops = kind == LuaBoxKind::Value ? LuaMathTypes::Find(cls.type()) : nullptr;
    auto binding = std::make_unique<LuaClassBinding>(cls, kind, ops);
    // Taken before the move; moving the unique_ptr passes on ownership while the binding stays at
    // the same address.
    LuaClassBinding& stored = *binding;
    stored.binder = this;
    bindings_.emplace(&cls, std::move(binding));
    MakeMetatable(stored);
    return stored;
}

// Builds the metatable shared by all boxes of one class and leaves the stack as it found it. The
// closures receive the binding as a light userdata upvalue, so they need no lookup to know their
// class.
void LuaClassBinder::MakeMetatable(LuaClassBinding& binding) {
    lua_State* L = L_;
    luaL_checkstack(L, 6, "binding");
    lua_createtable(L, 0, 12);
    const int mt = lua_gettop(L);
    lua_pushlightuserdata(L, &binding);
    // ToBox recognises a box by this entry. The key is an address, which no string key set by a
    // script can match.
    lua_rawsetp(L, mt, &kBoxMarker);

    lua_newtable(L);  // the member cache
    const int members = lua_gettop(L);
    lua_pushcfunction(L, LuaMetamethods::IsNullFunction);
    // Stored up front, so this name is found in the cache and does not reach ResolveMember.
    lua_setfield(L, members, "IsNull");
    // A name met for the first time is resolved by the cache's own __index, which stores the entry.
    lua_createtable(L, 0, 1);
    lua_pushvalue(L, members);
    lua_pushlightuserdata(L, &binding);
    lua_pushcclosure(L, LuaMetamethods::ResolveMember, 2);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, members);
    lua_pushvalue(L, members);
    // luaL_ref pops the copy pushed above; the members table itself stays on the stack for the
    // closures below.
    binding.membersRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Only boxed containers get the view metamethods for indexing, length and iteration; other
    // classes use plain member access.
    const bool view = binding.kind() == LuaBoxKind::Boxed && binding.cls().container();
    lua_pushvalue(L, -1);
    lua_pushlightuserdata(L, &binding);
    lua_pushcclosure(L, view ? LuaMetamethods::ViewIndex : LuaMetamethods::InstanceIndex, 2);
    lua_setfield(L, mt, "__index");
    if (view) {
        lua_pushlightuserdata(L, &binding);
        lua_pushcclosure(L, LuaMetamethods::ViewLen, 1);
        lua_setfield(L, mt, "__len");
        lua_pushlightuserdata(L, &binding);
        lua_pushcclosure(L, LuaMetamethods::ViewPairs, 1);
        lua_setfield(L, mt, "__pairs");
    }
    // Together with the members table still on the stack this makes the two upvalues, members
    // first and binding second, and the closure consumes both.
    lua_pushlightuserdata(L, &binding);
    lua_pushcclosure(L, LuaMetamethods::InstanceNewIndex, 2);
    lua_setfield(L, mt, "__newindex");

    lua_pushcfunction(L, LuaMetamethods::InstanceEq);
    lua_setfield(L, mt, "__eq");
    lua_pushcfunction(L, LuaMetamethods::InstanceToString);
    lua_setfield(L, mt, "__tostring");
    // A boxed box shares ownership of a C++ instance, so its finalizer must release it. Lua marks
    // a userdata for finalization only if __gc is present when the metatable is set, so the field
    // has to be here before any box is made.
    if (binding.kind() == LuaBoxKind::Boxed) {
        lua_pushcfunction(L, LuaMetamethods::BoxedGc);
        lua_setfield(L, mt, "__gc");
    }
    lua_pushstring(L, binding.name().c_str());
    lua_setfield(L, mt, "__name");
    // Scripts see the class name instead of the metatable, so they cannot swap its metamethods.
    lua_pushstring(L, binding.name().c_str());
    lua_setfield(L, mt, "__metatable");
    // Runs after the general fields are in place, so a math type can replace one of them with its
    // own.
    if (binding.valueOps()) binding.valueOps()->addMetamethods(L, mt);

    // Drops whatever is left above the metatable, so that luaL_ref below takes the right value.
    lua_settop(L, mt);
    // ToBoxOf compares this address. The registry reference keeps the table alive, so the address
    // cannot pass to another table meanwhile.
    binding.metatable = lua_topointer(L, mt);
    binding.metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Takes the value on top of the stack and pops it on every return, placed or not. It returns false
// when the last name is already in use or an outer name holds something other than a table.
bool LuaClassBinder::PlaceGlobal(const std::string& name) {
    // "Outer.Inner" goes into the table of Outer (a class table or a plain table made for the
    // purpose), so scripts write CanvasScaler.ScaleMode.ScaleWithScreenSize.
    lua_State* L = L_;
    luaL_checkstack(L, 4, "binding");
    const int value = lua_gettop(L);
    lua_pushglobaltable(L);
    size_t start = 0;
    // For "CanvasScaler.ScaleMode" the dot is at 12: the loop handles "CanvasScaler", start
    // becomes 13, and "ScaleMode" is left as the last name.
    for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', start)) {
        const std::string segment = name.substr(start, dot - start);
        lua_pushlstring(L, segment.data(), segment.size());
        // Raw access throughout, because class tables have __index and __newindex, which would
        // otherwise treat the nested name as a class member.
        if (lua_rawget(L, -2) == LUA_TNIL) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, segment.data(), segment.size());
            lua_pushvalue(L, -2);
            // The stack is parent, new table, name, copy, so -4 is the parent; the new table
            // remains on top for the next round.
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            lua_settop(L, value - 1);
            return false;
        }
        // Removes the parent, so one table, the current one, lies above the value.
        lua_remove(L, -2);
        start = dot + 1;
    }
    const std::string last = name.substr(start);
    lua_pushlstring(L, last.data(), last.size());
    if (lua_rawget(L, -2) != LUA_TNIL) {
        lua_settop(L, value - 1);
        return false;
    }
    lua_pop(L, 1);
    lua_pushlstring(L, last.data(), last.size());
    lua_pushvalue(L, value);
    lua_rawset(L, -3);
    lua_settop(L, value - 1);
    return true;
}

// Makes the table scripts see as the class. It starts empty, so reads, writes and calls go to
// metamethods that carry the binding; nested names are later stored in it raw and found without
// them.
void LuaClassBinder::MakeClassTable(LuaClassBinding& binding) {
    lua_State* L = L_;
    lua_newtable(L);
    lua_createtable(L, 0, 5);
    lua_pushlightuserdata(L, &binding);
    lua_pushcclosure(L, LuaMetamethods::ClassIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, &binding);
    lua_pushcclosure(L, LuaMetamethods::ClassNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushlightuserdata(L, &binding);
    lua_pushcclosure(L, LuaMetamethods::ClassCall, 1);
    lua_setfield(L, -2, "__call");
    lua_pushlightuserdata(L, &binding);
    lua_pushcclosure(L, LuaMetamethods::ClassToString, 1);
    lua_setfield(L, -2, "__tostring");
    lua_setmetatable(L, -2);
    // A taken name costs only the global: instances can still be pushed, since their metatable
    // does not depend on this table.
    if (!PlaceGlobal(binding.name()))
        Log::Warning(fmt::format("Lua binding: the global '{}' is taken; class {} gets no global",
                                 binding.name(), binding.name()));
}

// Builds a plain table from names to integers, so enum values reach scripts as ordinary numbers.
void LuaClassBinder::InstallEnum(const EnumInfo& info) {
    lua_State* L = L_;
    lua_createtable(L, 0, static_cast<int>(info.values().size()));
    for (const auto& [name, value] : info.values()) {
        lua_pushinteger(L, static_cast<lua_Integer>(value));
        lua_setfield(L, -2, name.c_str());
    }
    if (!PlaceGlobal(info.name()))
        Log::Warning(fmt::format("Lua binding: the global '{}' is taken; enum {} gets no global", info.name(),
                                 info.name()));
}

// Pushes the function for a method set, creating it once and reusing it, so repeated reads give
// the same function value. The address of the set is both cache key and upvalue, so the set must
// neither move nor die while the state lives.
void LuaClassBinder::PushMethodSet(lua_State* L, LuaMethodSet& set) {
    luaL_checkstack(L, 3, "binding");
    lua_rawgeti(L, LUA_REGISTRYINDEX, methodClosuresRef_);
    if (lua_rawgetp(L, -1, &set) == LUA_TFUNCTION) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &set);
    lua_pushcclosure(L, LuaMetamethods::CallMethodSet, 1);
    lua_pushvalue(L, -1);
    // The stack is cache, closure, copy: -3 is the cache, and storing pops only the copy.
    lua_rawsetp(L, -3, &set);
    lua_remove(L, -2);
}

// ---------------------------------------------------------------- boxes

void LuaClassBinder::PushObject(lua_State* L, Object* object) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    luaL_checkstack(L, 4, "binding");
    const ObjectHandle handle = object->handle();
    lua_rawgeti(L, LUA_REGISTRYINDEX, objectCacheRef_);
    // While a script still holds the box, the same userdata comes back, so an object also works as
    // a table key.
    if (lua_rawgeti(L, -1, CacheKey(handle)) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    const ClassInfo* cls = Reflect::ClassOf(object);
    if (!cls)
        throw std::invalid_argument(fmt::format("object \"{}\" has no registered class", object->name()));
    LuaClassBinding& binding = BindingFor(*cls);
    void* memory = lua_newuserdatauv(L, sizeof(LuaObjectBox), 0);
    // Lua returns raw memory, so the box is constructed in place before its fields are set.
    auto* box = new (memory) LuaObjectBox{};
    box->binding = &binding;
    box->handle = handle;
    box->castOwner = nullptr;
    box->castPointer = nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, binding.metatableRef);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    // Stored once the metatable is set, so the cache holds only finished boxes. The stack is
    // cache, box, copy, and the copy is popped.
    lua_rawseti(L, -3, CacheKey(handle));
    lua_remove(L, -2);
}

// Makes a new box on each call, with no cache: two pushes of one instance give different userdata
// sharing that instance, and comparing them is left to __eq.
void LuaClassBinder::PushBoxed(lua_State* L, const BoxedValue& boxed) {
    const ClassInfo* cls = Reflect::FindClass(boxed.type);
    if (!cls) {
        // One ClassInfo is kept per type, because bindings are keyed by its address; a new one
        // each time would make a new metatable with every push.
        auto& opaque = opaqueClasses_[boxed.type];
        // An unregistered type still travels (scripts can hand it back to native code); it has no members.
        if (!opaque) opaque = std::make_unique<ClassInfo>(boxed.type.name(), boxed.type);
        cls = opaque.get();
    }
    LuaClassBinding& binding = BindingFor(*cls);
    luaL_checkstack(L, 2, "binding");
    void* memory = lua_newuserdatauv(L, sizeof(LuaBoxedBox), 0);
    // Constructed before the metatable is attached, so the __gc finalizer cannot meet
    // uninitialised memory.
    auto* box = new (memory) LuaBoxedBox{};
    box->binding = &binding;
    box->boxed = boxed;
    box->castOwner = nullptr;
    box->castPointer = nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, binding.metatableRef);
    lua_setmetatable(L, -2);
}

void LuaClassBinder::PushValueType(lua_State* L, const Value& value) {
    // Math values are made by the thousand per frame: each kind's binding is found once.
    LuaClassBinding*& known = valueBindings_.at(static_cast<size_t>(value.type()));
    // known refers to the slot in valueBindings_, which is filled only after a successful lookup;
    // a type without a Lua form therefore throws again on each attempt.
    if (!known) {
        const LuaValueTypeOps* found = LuaMathTypes::Find(value.type());
        const ClassInfo* cls = found ? Reflect::FindClass(found->type) : nullptr;
        LuaClassBinding* binding = cls ? &BindingFor(*cls) : nullptr;
        if (!binding || !binding->valueOps())
            throw std::invalid_argument(fmt::format("no Lua form for a {} value", value.typeName()));
        known = binding;
    }
    LuaClassBinding& binding = *known;
    const LuaValueTypeOps* ops = binding.valueOps();
    luaL_checkstack(L, 2, "binding");
    // The size comes from the type's operations, as each LuaValueBox is as large as its value
    // needs; fill then writes the value behind the header.
    auto* box = static_cast<LuaBox*>(lua_newuserdatauv(L, ops->boxSize, 0));
    box->binding = &binding;
    ops->fill(box, value);
    lua_rawgeti(L, LUA_REGISTRYINDEX, binding.metatableRef);
    lua_setmetatable(L, -2);
}

// Returns the box at index, or null for anything that is not one of ours, without raising a Lua
// error. The binding named by the metatable must match the one in the box header.
LuaBox* LuaClassBinder::ToBox(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    if (!lua_getmetatable(L, index)) return nullptr;
    lua_rawgetp(L, -1, &kBoxMarker);
    const void* binding = lua_touserdata(L, -1);
    // Pops the marker value and the metatable; the binding pointer stays usable, as it is a light
    // userdata and not owned by Lua.
    lua_pop(L, 2);
    if (!binding || lua_rawlen(L, index) < sizeof(LuaBox)) return nullptr;
    auto* box = static_cast<LuaBox*>(lua_touserdata(L, index));
    return box->binding == binding ? box : nullptr;
}

// A shortcut for the class the caller expects. On a mismatch it falls back to ToBox, so the result
// may be a box of another class, and callers must not assume it is the expected one.
LuaBox* LuaClassBinder::ToBoxOf(lua_State* L, int index, const LuaClassBinding& expected) {
    // The tag is read only from a full userdata large enough to hold it, and believed only when the
    // metatable is the expected class's own: foreign userdata never passes on its bytes alone.
    auto* box = static_cast<LuaBox*>(lua_touserdata(L, index));
    if (box && lua_rawlen(L, index) >= sizeof(LuaBox) && box->binding == &expected &&
        lua_getmetatable(L, index)) {
        const bool own = lua_topointer(L, -1) == expected.metatable;
        lua_pop(L, 1);
        if (own) return box;
    }
    return ToBox(L, index);
}

// Looks at argument 1, where metamethods receive the indexed value. A header naming this binding
// returns at once; another header goes through the full check in ToBox.
LuaBox* LuaClassBinder::IndexedBox(lua_State* L, const LuaClassBinding& binding) {
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_rawlen(L, 1) < sizeof(LuaBox)) return nullptr;
    auto* box = static_cast<LuaBox*>(lua_touserdata(L, 1));
    return box->binding == &binding ? box : ToBox(L, 1);
}

// Converts by kind: an object box gives a Ref made from its handle without testing that the object
// is alive, a boxed one shares its instance, and a math value is read out as a copy.
Value LuaClassBinder::BoxToValue(const LuaBox* box) {
    switch (box->binding->kind()) {
        case LuaBoxKind::Object:
            return Value(Ref<Object>::FromHandle(static_cast<const LuaObjectBox*>(box)->handle));
        case LuaBoxKind::Boxed:
            return Value(static_cast<const LuaBoxedBox*>(box)->boxed);
        case LuaBoxKind::Value:
            return box->binding->valueOps()->read(box);
    }
    return {};
}

// Yields the address to use for a member declared in owner. Each box remembers one cast, so
// repeated access through the same declaring class skips the conversion, while switching between
// two classes redoes it every time.
void* LuaClassBinder::InstancePointer(LuaBox* box, const ClassInfo& owner, std::string_view member) {
    switch (box->binding->kind()) {
        case LuaBoxKind::Object: {
            auto* objectBox = static_cast<LuaObjectBox*>(box);
            Object* object = objectBox->handle.Resolve();
            if (!object)
                throw std::runtime_error(
                    fmt::format("{}.{}: the {} has been destroyed (it tests as null; check with IsNull)",
                                box->binding->name(), member, box->binding->name()));
            // Comes after the handle has resolved, so a remembered pointer is not used once the
            // object is destroyed.
            if (objectBox->castOwner == &owner) return objectBox->castPointer;
            void* pointer = owner.InstancePointer(Value(object));
            objectBox->castOwner = &owner;
            objectBox->castPointer = pointer;
            return pointer;
        }
        case LuaBoxKind::Boxed: {
            auto* boxedBox = static_cast<LuaBoxedBox*>(box);
            // No liveness test is needed here, since the box itself shares ownership of the
            // instance.
            if (boxedBox->castOwner == &owner) return boxedBox->castPointer;
            void* pointer = owner.InstancePointer(Value(boxedBox->boxed));
            boxedBox->castOwner = &owner;
            boxedBox->castPointer = pointer;
            return pointer;
        }
        case LuaBoxKind::Value:
            // Points into the userdata itself, so writes change the box's own copy, and the
            // pointer is valid only while the box is alive.
            return box->binding->valueOps()->pointer(box);
    }
    return nullptr;
}

// True for nil, for a missing argument and for an object box whose object is gone. Boxed and math
// values, foreign userdata and plain Lua values such as false or 0 are not null.
bool LuaClassBinder::IsNull(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return true;
    LuaBox* box = ToBox(L, index);
    return box && box->binding->kind() == LuaBoxKind::Object &&
           !static_cast<LuaObjectBox*>(box)->handle.Resolve();
}

}  // namespace slg::platform
