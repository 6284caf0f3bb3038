// MathHelp: the integer division of the map scripts.
#include "worldmap/MathHelp.h"

#include <stdexcept>

#include "platform/reflect/Reflect.h"

namespace slg {

int32_t MathHelp::IntFloor(int32_t value, int32_t s) {
    if (s == 0) throw std::invalid_argument("MathHelp.IntFloor: division by zero");
    // INT_MIN / -1 overflows; as a 64-bit quotient it is exact and then narrowed.
    const int64_t q = static_cast<int64_t>(value) / s;
    const int64_t remainder = static_cast<int64_t>(value) % s;
    return static_cast<int32_t>(remainder > 0 ? q + 1 : q);
}

void RegisterMathHelp() {
    platform::Reflect::Class<MathHelp>("MathHelp").StaticMethod("IntFloor", &MathHelp::IntFloor);
}

}  // namespace slg
