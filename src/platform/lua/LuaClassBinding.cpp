// LuaClassBinding: lineage, member slots and overload choice for one class in one state.
#include "platform/lua/LuaClassBinding.h"

#include <fmt/format.h>

#include "platform/reflect/ReflectError.h"

namespace slg::platform {

// Flattens a class's chain of bases into a list, and prepares each method name's overloads so that
// a call can often be resolved by argument count alone. AddMethodSet fills the tables once, from
// the candidates it is given; Choose and the inline look-ups in the header only read them, using
// indices into that candidate list, so the list must not change afterwards. Scoring remains for
// counts that several overloads share or none takes.
LuaClassBinding::LuaClassBinding(const ClassInfo& cls, LuaBoxKind kind, const LuaValueTypeOps* valueOps)
    : cls_(cls), kind_(kind), valueOps_(valueOps) {
    for (const ClassInfo* c = &cls; c; c = c->base()) lineage_.push_back(c);
}

// Compares addresses, so a class matches only through the same ClassInfo object; a null argument
// gives false.
bool LuaClassBinding::IsA(const ClassInfo* other) const {
    for (const ClassInfo* c : lineage_)
        if (c == other) return true;
    return false;
}

LuaMethodSet& LuaClassBinding::AddMethodSet(std::string name, std::vector<const MethodInfo*> candidates,
                                            bool isStatic, bool isConstructor) {
    // A deque keeps references to its elements valid when it grows at the end, so sets returned
    // earlier survive later additions.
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
            // Overloads share one hint per position: a hint other than Data replaces what is
            // there, and the last such candidate wins.
            if (hint != LuaReadHint::Data) set.hints[i] = hint;
        }
    }
    std::vector<int> sameArity;
    for (size_t i = 0; i < set.candidates.size(); ++i) {
        const size_t count = set.candidates[i]->parameters.size();
        if (count >= sameArity.size()) {
            sameArity.resize(count + 1, 0);
            set.loneByArity.resize(count + 1, -1);
        }
        // Records the first candidate of each count; the next loop withdraws it if others share
        // the count. Parameter counts 1, 2, 2 end as loneByArity {-1, 0, -1}.
        if (++sameArity[count] == 1) set.loneByArity[count] = static_cast<int>(i);
    }
    for (size_t count = 0; count < sameArity.size(); ++count)
        if (sameArity[count] > 1) set.loneByArity[count] = -1;
    set.scalarByArity.assign(kMaxScalarArguments + 1, -1);
    for (size_t count = 0; count <= kMaxScalarArguments && count < set.loneByArity.size(); ++count) {
        const int only = set.loneByArity[count];
        if (only >= 0 && set.candidates[static_cast<size_t>(only)]->invokeScalar)
            set.scalarByArity[count] = only;
    }
    return set;
}

size_t LuaMethodSet::Choose(std::span<const Value> arguments) const {
    // One overload of that arity: its own conversions report a mismatch precisely, no scoring needed.
    if (arguments.size() < loneByArity.size() && loneByArity[arguments.size()] >= 0)
        return static_cast<size_t>(loneByArity[arguments.size()]);
    size_t best = candidates.size();
    // Starting at -1 means a candidate must score at least 0 to be chosen.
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
