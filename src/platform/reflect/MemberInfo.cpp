// MemberInfo: overload scoring and signatures.
#include "platform/reflect/MemberInfo.h"

namespace slg::platform {

// Rates call arguments against a method's parameters, stopping at the first misfit so that a
// negative score never enters the sum, and builds the method's text form.
int MethodInfo::Score(std::span<const Value> arguments) const {
    if (arguments.size() != parameters.size()) return -1;
    int total = 0;
    for (size_t i = 0; i < parameters.size(); ++i) {
        int s = parameters[i].score(arguments[i]);
        if (s < 0) return -1;
        total += s;
    }
    return total;
}

std::string MethodInfo::Signature() const {
    std::string out = name + "(";
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (i) out += ", ";
        out += parameters[i].name();
    }
    out += ")";
    // A default TypeRef is void with a null name pointer, so this test also guards the call below.
    if (returnType.type != typeid(void)) {
        out += " -> ";
        out += returnType.name();
    }
    return out;
}

}  // namespace slg::platform
