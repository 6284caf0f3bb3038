// LuaClassBinding: what one Lua state knows about one registered class: how its instances are boxed,
// its metatable, and the member slots and method sets made as scripts first touch each name.
#pragma once

#include <lua.hpp>

#include <deque>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/lua/LuaValues.h"
#include "platform/reflect/ClassInfo.h"

namespace slg::platform {

struct LuaBox;
struct LuaValueTypeOps;
class LuaClassBinder;

enum class LuaBoxKind : unsigned char { Object, Boxed, Value };

// A field or property, instance or static, as the index metamethods use it.
struct LuaMemberSlot {
    std::string name;
    const FieldInfo* field = nullptr;
    const PropertyInfo* property = nullptr;
    LuaReadHint hint = LuaReadHint::Data;
};

class LuaClassBinding;

// Every overload of one method name (or the constructors) on a class and its bases, most derived
// first, with the reading hint of each argument position.
struct LuaMethodSet {
    std::string name;
    const LuaClassBinding* binding = nullptr;
    bool isStatic = false;
    bool isConstructor = false;
    std::vector<const MethodInfo*> candidates;
    std::vector<LuaReadHint> hints;
    // Per candidate: nothing to hand back to Lua.
    std::vector<bool> returnsVoid;
    // Per argument count: the only candidate taking that many, or -1 (none, or several to score).
    std::vector<int> loneByArity;
    // Per argument count: the candidate to call without Values, or -1. Only a lone candidate of
    // that count qualifies, the one Choose takes without scoring, so overloads resolve as before.
    std::vector<int> scalarByArity;

    // The index of the best overload for the arguments (same rules as ClassInfo::ResolveOverload; a
    // lone candidate of the right arity is taken without scoring); throws ReflectError when none fits.
    size_t Choose(std::span<const Value> arguments) const;
    // The candidate to call without Values for `count` arguments, or nullptr.
    const MethodInfo* ScalarCandidate(size_t count) const {
        if (count >= scalarByArity.size() || scalarByArity[count] < 0) return nullptr;
        return candidates[static_cast<size_t>(scalarByArity[count])];
    }
    LuaReadHint HintAt(size_t position) const {
        return position < hints.size() ? hints[position] : LuaReadHint::Data;
    }
};

class LuaClassBinding {
  public:
    LuaClassBinding(const ClassInfo& cls, LuaBoxKind kind, const LuaValueTypeOps* valueOps);
    LuaClassBinding(const LuaClassBinding&) = delete;
    LuaClassBinding& operator=(const LuaClassBinding&) = delete;

    const ClassInfo& cls() const { return cls_; }
    const std::string& name() const { return cls_.name(); }
    LuaBoxKind kind() const { return kind_; }
    const LuaValueTypeOps* valueOps() const { return valueOps_; }
    // This class or one of its bases.
    bool IsA(const ClassInfo* other) const;

    LuaMemberSlot& AddSlot(LuaMemberSlot slot) { return slots_.emplace_back(std::move(slot)); }
    LuaMethodSet& AddMethodSet(std::string name, std::vector<const MethodInfo*> candidates, bool isStatic,
                               bool isConstructor);

    // Registry references of the instance metatable and of the member cache (name -> method
    // closure, member slot as light userdata, or false for a name the class does not have).
    int metatableRef = LUA_NOREF;
    int membersRef = LUA_NOREF;
    // The binder that made this binding (it boxes the objects members hand back).
    LuaClassBinder* binder = nullptr;
    // The instance metatable's identity (the registry keeps it alive): a box of this class is
    // told by comparing pointers, with no key look-up.
    const void* metatable = nullptr;

  private:
    const ClassInfo& cls_;
    LuaBoxKind kind_;
    const LuaValueTypeOps* valueOps_;
    std::vector<const ClassInfo*> lineage_;
    std::deque<LuaMemberSlot> slots_;
    std::deque<LuaMethodSet> methodSets_;
};

}  // namespace slg::platform
