// LuaClassBinding: lineage, member slots and overload choice for one class in one state.
#include "platform/lua/LuaClassBinding.h"

#include <fmt/format.h>

#include "platform/reflect/ReflectError.h"

namespace slg::platform {

LuaClassBinding::LuaClassBinding(const ClassInfo& cls, LuaBoxKind kind, const LuaValueTypeOps* valueOps)
    : cls_(cls), kind_(kind), valueOps_(valueOps) {
    for (const ClassInfo* c = &cls; c; c = c->base()) lineage_.push_back(c);
}

bool LuaClassBinding::IsA(const ClassInfo* other) const {
    for (const ClassInfo* c : lineage_)
        if (c == other) return true;
    return false;
}

LuaMethodSet& LuaClassBinding::AddMethodSet(std::string name, std::vector<const MethodInfo*> candidates,
                                            bool isStatic, bool isConstructor) {
    LuaMethodSet& set = methodSets_.emplace_back();
    set.name = std::move(name);
    set.binding = this;
    set.isStatic = isStatic;
    set.isConstructor = isConstructor;
    set.candidates = std::move(candidates);
    for (const MethodInfo* m : set.candidates) {
        set.returnsVoid.push_back(m->returnType.type == typeid(void));
        if (set.hints.size() < m->parameters.size())
            set.hints.resize(m->parameters.size(), LuaReadHint::Data);
        for (size_t i = 0; i < m->parameters.size(); ++i) {
            LuaReadHint hint = LuaValues::HintFor(m->parameters[i].type);
            if (hint != LuaReadHint::Data) set.hints[i] = hint;
        }
    }
    set.scalarByArity.assign(kMaxScalarArguments + 1, -1);
    for (size_t count = 0; count <= kMaxScalarArguments; ++count) {
        int sameArity = 0, only = -1;
        for (size_t i = 0; i < set.candidates.size(); ++i) {
            if (set.candidates[i]->parameters.size() != count) continue;
            if (++sameArity == 1) only = static_cast<int>(i);
        }
        if (sameArity == 1 && set.candidates[static_cast<size_t>(only)]->invokeScalar)
            set.scalarByArity[count] = only;
    }
    return set;
}

size_t LuaMethodSet::Choose(std::span<const Value> arguments) const {
    size_t only = 0;
    int sameArity = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i]->parameters.size() != arguments.size()) continue;
        if (++sameArity == 1) only = i;
    }
    // One overload of that arity: its own conversions report a mismatch precisely, no scoring needed.
    if (sameArity == 1) return only;
    size_t best = candidates.size();
    int bestScore = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        int score = candidates[i]->Score(arguments);
        if (score > bestScore) {  // strictly better: the earlier (more derived, first registered) wins ties
            best = i;
            bestScore = score;
        }
    }
    if (best < candidates.size()) return best;
    std::string types;
    for (const Value& a : arguments) types += (types.empty() ? "" : ", ") + std::string(a.typeName());
    std::string list;
    for (const MethodInfo* m : candidates) list += "\n  " + m->Signature();
    throw ReflectError(
        fmt::format("no overload of {}.{} takes ({}); candidates:{}", binding->name(), name, types, list));
}

}  // namespace slg::platform
