// MathHelp: integer helpers of the map scripts.
#pragma once

#include <cstdint>

namespace slg {

class MathHelp {
  public:
    // value / s truncated, plus one when the remainder is positive (IntFloor(7, 2) = 4, (-7, 2) = -3).
    // Throws std::invalid_argument for s = 0.
    static int32_t IntFloor(int32_t value, int32_t s);
};

void RegisterMathHelp();

}  // namespace slg
