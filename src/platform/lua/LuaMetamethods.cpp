// LuaMetamethods: member access, method calls and the other metamethods of the binding.
#include "platform/lua/LuaMetamethods.h"

#include <fmt/format.h>

#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/lua/LuaClassBinder.h"
#include "platform/lua/LuaErrorBoundary.h"
#include "platform/lua/LuaValues.h"
#include "platform/reflect/ReflectError.h"

namespace slg::platform {

namespace {

// The converted arguments of one call, built in place; most calls fit the inline buffer and
// allocate nothing.
class CallArguments {
  public:
    explicit CallArguments(size_t count) {
        if (count > kInline) spill_.reserve(count);
    }
    ~CallArguments() {
        for (size_t i = 0; i < built_ && spill_.capacity() == 0; ++i) InlineAt(i)->~Value();
    }
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    void Append(Value value) {
        if (spill_.capacity() > 0) {
            spill_.push_back(std::move(value));
        } else {
            new (InlineAt(built_)) Value(std::move(value));
        }
        ++built_;
    }
    std::span<const Value> span() const {
        if (spill_.capacity() > 0) return std::span<const Value>(spill_);
        return std::span<const Value>(std::launder(reinterpret_cast<const Value*>(inline_)), built_);
    }

  private:
    static constexpr size_t kInline = 6;
    Value* InlineAt(size_t i) { return std::launder(reinterpret_cast<Value*>(inline_)) + i; }
    size_t built_ = 0;
    alignas(Value) unsigned char inline_[kInline * sizeof(Value)];
    std::vector<Value> spill_;
};

LuaClassBinding& BindingUpvalue(lua_State* L, int upvalue) {
    return *static_cast<LuaClassBinding*>(lua_touserdata(L, lua_upvalueindex(upvalue)));
}

std::string Qualified(const LuaClassBinding& binding, std::string_view member) {
    return fmt::format("{}.{}", binding.name(), member);
}

const ClassInfo& OwnerOf(const LuaMemberSlot& slot) {
    return slot.field ? *slot.field->owner : *slot.property->owner;
}

// `binding` is the class whose member produced the value; its binder boxes objects.
int PushScalar(lua_State* L, const LuaClassBinding& binding, ScalarKind kind, const Scalar& value) {
    switch (kind) {
        case ScalarKind::Integer:
            lua_pushinteger(L, static_cast<lua_Integer>(value.integer));
            return 1;
        case ScalarKind::Number:
            lua_pushnumber(L, static_cast<lua_Number>(value.number));
            return 1;
        case ScalarKind::Boolean:
            lua_pushboolean(L, value.boolean);
            return 1;
        case ScalarKind::Text:
            lua_pushlstring(L, value.text, value.textSize);
            return 1;
        case ScalarKind::Object:
            binding.binder->PushObject(L, value.object);
            return 1;
        case ScalarKind::None:
            break;
    }
    return 0;
}

// Pushes the member's value; throws on failure (callers run it guarded).
void ReadMember(lua_State* L, const LuaClassBinding& binding, const LuaMemberSlot& slot) {
    LuaBox* box = LuaClassBinder::IndexedBox(L, binding);
    if (!box)
        throw std::runtime_error(
            fmt::format("{} needs a {} instance", Qualified(binding, slot.name), binding.name()));
    void* self = LuaClassBinder::InstancePointer(box, OwnerOf(slot), slot.name);
    if (slot.field && slot.field->getScalar) {
        Scalar value;
        slot.field->getScalar(self, value);
        PushScalar(L, binding, slot.field->scalarKind, value);
        return;
    }
    if (slot.field) {
        LuaValues::Push(L, slot.field->get(self));
        return;
    }
    if (!slot.property->canRead())
        throw std::runtime_error(fmt::format("{} cannot be read", Qualified(binding, slot.name)));
    if (slot.property->getScalar) {
        Scalar value;
        slot.property->getScalar(self, nullptr, value);
        PushScalar(L, binding, slot.property->scalarKind, value);
        return;
    }
    LuaValues::Push(L, slot.property->get(self));
}

// Sets the member from the value at `valueIndex`; `self` is nullptr for static members.
void WriteMember(lua_State* L, const LuaClassBinding& binding, const LuaMemberSlot& slot, void* self,
                 int valueIndex) {
    Value value = LuaValues::Read(L, valueIndex, slot.hint);
    try {
        if (slot.field) {
            if (!slot.field->set) throw ReflectError("it is read-only");
            slot.field->set(self, value);
        } else {
            if (!slot.property->canWrite()) throw ReflectError("it is read-only");
            slot.property->set(self, value);
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(fmt::format("{}: {}", Qualified(binding, slot.name), e.what()));
    }
}

}  // namespace

// ---------------------------------------------------------------- instances

int LuaMetamethods::InstanceIndex(lua_State* L) {
    // Lua raises errors with longjmp: no local here may need a destructor; native work runs guarded.
    // The VM passes (box, key): the key on top is looked up in place, with no copy, and a miss is
    // resolved by the cache's own __index.
    const int cached = lua_gettable(L, lua_upvalueindex(1));
    if (cached == LUA_TFUNCTION) return 1;
    if (cached == LUA_TLIGHTUSERDATA) {
        const auto& slot = *static_cast<const LuaMemberSlot*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        LuaClassBinding& binding = BindingUpvalue(L, 2);
        return RunGuarded(L, [&]() -> int {
            ReadMember(L, binding, slot);
            return 1;
        });
    }
    lua_pushnil(L);  // a name the class does not have (false), or a key that is not a name
    return 1;
}

int LuaMetamethods::ResolveMember(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) {
        lua_pushnil(L);  // not a name: nothing is stored, so walking odd keys leaves nothing behind
        return 1;
    }
    LuaClassBinding& binding = BindingUpvalue(L, 2);
    RunGuarded(L, [&]() -> int {
        ResolveInstanceMember(L, binding, lua_tostring(L, 2));
        return 0;
    });
    return 1;
}

namespace {

// The native container a view box stands for; throws when the value is no such box.
void* ViewSelf(lua_State* L, const LuaClassBinding& binding) {
    LuaBox* box = LuaClassBinder::IndexedBox(L, binding);
    if (!box || box->binding->kind() != LuaBoxKind::Boxed)
        throw std::runtime_error(fmt::format("{} needs a {} view", binding.name(), binding.name()));
    return static_cast<LuaBoxedBox*>(box)->boxed.pointer.get();
}

}  // namespace

int LuaMetamethods::ViewIndex(lua_State* L) {
    if (lua_type(L, 2) == LUA_TSTRING) {
        lua_pushvalue(L, 2);
        const int cached = lua_rawget(L, lua_upvalueindex(1));
        if (cached == LUA_TFUNCTION || cached == LUA_TLIGHTUSERDATA) {
            lua_settop(L, 2);
            return InstanceIndex(L);
        }
        lua_pop(L, 1);
        // Member names are resolved (and cached) on first use; entry keys never enter the cache, so
        // walking a large text-keyed table leaves nothing behind.
        LuaClassBinding& binding = BindingUpvalue(L, 2);
        if (binding.cls().HasMember(lua_tostring(L, 2))) return InstanceIndex(L);
    }
    LuaClassBinding& binding = BindingUpvalue(L, 2);
    return RunGuarded(L, [&]() -> int {
        void* self = ViewSelf(L, binding);
        const Value key = LuaValues::Read(L, 2);
        LuaValues::Push(L, binding.cls().container()->get(self, key));
        return 1;
    });
}

int LuaMetamethods::ViewLen(lua_State* L) {
    LuaClassBinding& binding = BindingUpvalue(L, 1);
    return RunGuarded(L, [&]() -> int {
        lua_pushinteger(L, static_cast<lua_Integer>(binding.cls().container()->count(ViewSelf(L, binding))));
        return 1;
    });
}

int LuaMetamethods::ViewPairs(lua_State* L) {
    LuaClassBinding& binding = BindingUpvalue(L, 1);
    if (!LuaClassBinder::IndexedBox(L, binding)) return luaL_error(L, "pairs of a foreign value");
    lua_pushlightuserdata(L, &binding);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, ViewNext, 2);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

int LuaMetamethods::ViewNext(lua_State* L) {
    LuaClassBinding& binding = BindingUpvalue(L, 1);
    const lua_Integer position = lua_tointeger(L, lua_upvalueindex(2));
    const int pushed = RunGuarded(L, [&]() -> int {
        Value key, value;
        if (!binding.cls().container()->at(ViewSelf(L, binding), position, key, value)) {
            lua_pushnil(L);
            return 1;
        }
        LuaValues::Push(L, key);
        LuaValues::Push(L, value);
        return 2;
    });
    lua_pushinteger(L, position + 1);
    lua_replace(L, lua_upvalueindex(2));
    return pushed;
}

int LuaMetamethods::InstanceNewIndex(lua_State* L) {
    LuaClassBinding& binding = BindingUpvalue(L, 2);
    if (lua_type(L, 2) != LUA_TSTRING)
        return luaL_error(L, "%s: members are set by name, not by a %s key", binding.name().c_str(),
                          luaL_typename(L, 2));
    lua_pushvalue(L, 2);
    int cached = lua_rawget(L, lua_upvalueindex(1));
    if (cached == LUA_TNIL) {
        lua_pop(L, 1);
        RunGuarded(L, [&]() -> int {
            ResolveInstanceMember(L, binding, lua_tostring(L, 2));
            return 0;
        });
        cached = lua_type(L, -1);
    }
    if (cached != LUA_TLIGHTUSERDATA) {
        const char* what =
            cached == LUA_TFUNCTION ? "is a method and cannot be assigned" : "is no field or property";
        return luaL_error(L, "%s.%s %s", binding.name().c_str(), lua_tostring(L, 2), what);
    }
    const auto& slot = *static_cast<const LuaMemberSlot*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return RunGuarded(L, [&]() -> int {
        LuaBox* box = LuaClassBinder::IndexedBox(L, binding);
        if (!box)
            throw std::runtime_error(
                fmt::format("{} needs a {} instance", Qualified(binding, slot.name), binding.name()));
        void* self = LuaClassBinder::InstancePointer(box, OwnerOf(slot), slot.name);
        WriteMember(L, binding, slot, self, 3);
        return 0;
    });
}

int LuaMetamethods::InstanceEq(lua_State* L) {
    LuaBox* a = LuaClassBinder::ToBox(L, 1);
    LuaBox* b = LuaClassBinder::ToBox(L, 2);
    bool equal = false;
    if (a && b && a->binding->kind() == b->binding->kind()) {
        if (a->binding->kind() == LuaBoxKind::Object) {
            // Like the engine's null: a destroyed object equals any other destroyed object.
            equal = static_cast<LuaObjectBox*>(a)->handle.Resolve() ==
                    static_cast<LuaObjectBox*>(b)->handle.Resolve();
        } else if (a->binding->kind() == LuaBoxKind::Boxed) {
            equal =
                static_cast<LuaBoxedBox*>(a)->boxed.pointer == static_cast<LuaBoxedBox*>(b)->boxed.pointer;
        }
    }
    lua_pushboolean(L, equal);
    return 1;
}

int LuaMetamethods::InstanceToString(lua_State* L) {
    LuaBox* box = LuaClassBinder::ToBox(L, 1);
    if (!box) return luaL_error(L, "tostring of a foreign value");
    const char* className = box->binding->name().c_str();
    if (box->binding->kind() == LuaBoxKind::Object) {
        Object* object = static_cast<LuaObjectBox*>(box)->handle.Resolve();
        if (!object) {
            lua_pushfstring(L, "%s: null", className);
        } else {
            lua_pushfstring(L, "%s: %s", className, object->name().c_str());
        }
    } else {
        lua_pushfstring(L, "%s: %p", className, lua_topointer(L, 1));
    }
    return 1;
}

int LuaMetamethods::BoxedGc(lua_State* L) {
    if (LuaBox* box = LuaClassBinder::ToBox(L, 1); box && box->binding->kind() == LuaBoxKind::Boxed)
        static_cast<LuaBoxedBox*>(box)->~LuaBoxedBox();
    return 0;
}

void LuaMetamethods::ResolveInstanceMember(lua_State* L, LuaClassBinding& binding, const char* name) {
    const ClassInfo& cls = binding.cls();
    luaL_checkstack(L, 4, "binding");
    lua_pushstring(L, name);
    if (std::string_view(name) == "IsNull") {
        lua_pushcfunction(L, IsNullFunction);
    } else if (const FieldInfo* field = cls.FindField(name)) {
        LuaMemberSlot& slot = binding.AddSlot({name, field, nullptr, LuaValues::HintFor(field->type.type)});
        lua_pushlightuserdata(L, &slot);
    } else if (const PropertyInfo* property = cls.FindProperty(name)) {
        LuaMemberSlot& slot =
            binding.AddSlot({name, nullptr, property, LuaValues::HintFor(property->type.type)});
        lua_pushlightuserdata(L, &slot);
    } else if (auto methods = cls.FindMethods(name, false); !methods.empty()) {
        LuaMethodSet& set = binding.AddMethodSet(name, std::move(methods), false, false);
        LuaClassBinder::Of(L).PushMethodSet(L, set);
    } else {
        lua_pushboolean(L, false);  // remembered, so the next read of a missing name is one look-up
    }
    lua_pushvalue(L, -1);
    lua_insert(L, -3);  // entry, name, entry
    lua_rawset(L, lua_upvalueindex(1));
}

// ---------------------------------------------------------------- methods

namespace {

// The instance a method runs on; throws when self is of a class outside the method's lineage or
// an engine object that has been destroyed.
void* MethodSelf(const LuaMethodSet& set, const MethodInfo& method, LuaBox* self) {
    if (!self) return nullptr;
    if (self->binding == set.binding && self->binding->kind() == LuaBoxKind::Object) {
        // The common case, kept inline: the cast made for this member's class is remembered, and
        // the handle still resolving is the destroyed-object check.
        auto* box = static_cast<LuaObjectBox*>(self);
        if (box->castOwner == method.owner && box->handle.Resolve()) return box->castPointer;
    }
    // A set of this very binding holds only members of its own lineage.
    if (self->binding != set.binding && !self->binding->IsA(method.owner))
        throw std::runtime_error(fmt::format("{}.{} needs a {} instance but self is a {}",
                                             set.binding->name(), set.name, method.owner->name(),
                                             self->binding->name()));
    return LuaClassBinder::InstancePointer(self, *method.owner, set.name);
}

// nil as nullptr, an engine object box as its object (nullptr once destroyed: it reads as none).
// False for anything else, which only the Value call knows how to convert or report.
bool ReadObject(lua_State* L, int index, Object*& out) {
    if (lua_type(L, index) == LUA_TNIL) {
        out = nullptr;
        return true;
    }
    const LuaBox* box = LuaClassBinder::ToBox(L, index);
    if (!box || box->binding->kind() != LuaBoxKind::Object) return false;
    out = static_cast<const LuaObjectBox*>(box)->handle.Resolve();
    return true;
}

// Reads the arguments as the scalars the method takes. False when one is not plainly of its kind
// (a float for an integer, a number for a text, nil for a bool, ...): the Value call decides those,
// with its conversions and its messages.
bool ReadScalars(lua_State* L, int first, const std::vector<ScalarKind>& kinds, Scalar* out) {
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int index = first + static_cast<int>(i);
        switch (kinds[i]) {
            case ScalarKind::Integer:
                if (!lua_isinteger(L, index)) return false;
                out[i].integer = static_cast<std::int64_t>(lua_tointeger(L, index));
                break;
            case ScalarKind::Number:
                if (lua_type(L, index) != LUA_TNUMBER) return false;
                out[i].number = static_cast<double>(lua_tonumber(L, index));
                break;
            case ScalarKind::Boolean:
                if (lua_type(L, index) != LUA_TBOOLEAN) return false;
                out[i].boolean = lua_toboolean(L, index) != 0;
                break;
            case ScalarKind::Text:
                if (lua_type(L, index) != LUA_TSTRING) return false;
                out[i].text = lua_tolstring(L, index, &out[i].textSize);
                break;
            case ScalarKind::Object:
                if (!ReadObject(L, index, out[i].object)) return false;
                break;
            case ScalarKind::None:
                return false;
        }
    }
    return true;
}

// The call without Values. Answers -1, having done nothing, when the arguments do not suit it.
int CallWithScalars(lua_State* L, const LuaMethodSet& set, LuaBox* self, int first, size_t count) {
    const MethodInfo* method = set.ScalarCandidate(count);
    if (!method) return -1;
    Scalar arguments[kMaxScalarArguments];
    if (!ReadScalars(L, first, method->scalarParameters, arguments)) return -1;
    return RunGuarded(L, [&]() -> int {
        void* instance = MethodSelf(set, *method, self);
        Scalar result;
        bool called = false;
        try {
            called = method->invokeScalar(instance, arguments, result);
        } catch (const std::exception& e) {
            throw std::runtime_error(fmt::format("{}: {}", Qualified(*set.binding, set.name), e.what()));
        }
        return called ? PushScalar(L, *set.binding, method->scalarResult, result) : -1;
    });
}

}  // namespace

int LuaMetamethods::CallMethodSet(lua_State* L) {
    const auto& set = *static_cast<const LuaMethodSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int first = set.isStatic ? 1 : 2;
    const int top = lua_gettop(L);
    LuaBox* self = nullptr;
    if (!set.isStatic) {
        self = LuaClassBinder::ToBoxOf(L, 1, *set.binding);
        if (!self)
            return luaL_error(L, "%s.%s needs a %s instance as self (call it with ':')",
                              set.binding->name().c_str(), set.name.c_str(), set.binding->name().c_str());
    }
    const size_t count = top >= first ? static_cast<size_t>(top - first + 1) : 0;
    if (const int pushed = CallWithScalars(L, set, self, first, count); pushed >= 0) return pushed;
    return RunGuarded(L, [&]() -> int {
        CallArguments arguments(count);
        for (size_t i = 0; i < count; ++i)
            arguments.Append(LuaValues::Read(L, first + static_cast<int>(i), set.HintAt(i)));
        const size_t chosen = set.Choose(arguments.span());
        const MethodInfo& method = *set.candidates[chosen];
        void* instance = MethodSelf(set, method, self);
        Value result;
        try {
            result = method.invoke(instance, arguments.span());
        } catch (const std::exception& e) {
            throw std::runtime_error(fmt::format("{}: {}", Qualified(*set.binding, set.name), e.what()));
        }
        if (set.returnsVoid[chosen]) return 0;
        LuaValues::Push(L, result);
        return 1;
    });
}

// ---------------------------------------------------------------- class tables

int LuaMetamethods::ClassIndex(lua_State* L) {
    LuaClassBinding& binding = BindingUpvalue(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING) {
        lua_pushnil(L);
        return 1;
    }
    return RunGuarded(L, [&]() -> int {
        const std::string name = lua_tostring(L, 2);
        const ClassInfo& cls = binding.cls();
        if (const PropertyInfo* property = cls.FindStatic(name)) {
            if (!property->canRead())
                throw std::runtime_error(fmt::format("{} cannot be read", Qualified(binding, name)));
            LuaValues::Push(L, property->get(nullptr));
            return 1;
        }
        LuaMethodSet* set = nullptr;
        if (auto statics = cls.FindMethods(name, true); !statics.empty()) {
            set = &binding.AddMethodSet(name, std::move(statics), true, false);
        } else if (auto methods = cls.FindMethods(name, false); !methods.empty()) {
            // Class.Method(instance, ...) works as well as instance:Method(...).
            set = &binding.AddMethodSet(name, std::move(methods), false, false);
        } else if (name == "New" && !cls.constructors().empty()) {
            std::vector<const MethodInfo*> constructors;
            for (const auto& c : cls.constructors()) constructors.push_back(&c);
            set = &binding.AddMethodSet(name, std::move(constructors), true, true);
        }
        if (!set) {
            lua_pushnil(L);
            return 1;
        }
        // Methods never change, so the closure is stored in the class table: later reads are raw hits.
        LuaClassBinder::Of(L).PushMethodSet(L, *set);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -2);
        lua_rawset(L, 1);
        return 1;
    });
}

int LuaMetamethods::ClassNewIndex(lua_State* L) {
    LuaClassBinding& binding = BindingUpvalue(L, 1);
    return RunGuarded(L, [&]() -> int {
        const char* name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
        const PropertyInfo* property = name ? binding.cls().FindStatic(name) : nullptr;
        if (!property)
            throw std::runtime_error(fmt::format("{} has no static field or property '{}'", binding.name(),
                                                 name ? name : luaL_typename(L, 2)));
        LuaMemberSlot slot{name, nullptr, property, LuaValues::HintFor(property->type.type)};
        WriteMember(L, binding, slot, nullptr, 3);
        return 0;
    });
}

int LuaMetamethods::ClassCall(lua_State* L) {
    LuaClassBinding& binding = BindingUpvalue(L, 1);
    if (binding.cls().isEngineObject())
        return luaL_error(
            L, "%s is an engine object; make it through its factory (SceneObject.Create, AddComponent)",
            binding.name().c_str());
    if (binding.cls().constructors().empty())
        return luaL_error(L, "%s has no constructor", binding.name().c_str());
    // The constructor set behind "New", then called with the class table's own arguments.
    lua_getfield(L, 1, "New");
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

int LuaMetamethods::ClassToString(lua_State* L) {
    lua_pushfstring(L, "class %s", BindingUpvalue(L, 1).name().c_str());
    return 1;
}

int LuaMetamethods::IsNullFunction(lua_State* L) {
    lua_pushboolean(L, LuaClassBinder::IsNull(L, 1));
    return 1;
}

// ---------------------------------------------------------------- native callables

int LuaMetamethods::CallNativeFunction(lua_State* L) {
    const auto& function = *static_cast<const Value::Function*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int count = lua_gettop(L);
    return RunGuarded(L, [&]() -> int {
        std::vector<Value> arguments;
        arguments.reserve(static_cast<size_t>(count));
        for (int i = 1; i <= count; ++i) arguments.push_back(LuaValues::Read(L, i));
        Value result = function(arguments);
        LuaValues::Push(L, result);
        return 1;
    });
}

int LuaMetamethods::NativeFunctionGc(lua_State* L) {
    static_cast<Value::Function*>(lua_touserdata(L, 1))->~function();
    return 0;
}

}  // namespace slg::platform
