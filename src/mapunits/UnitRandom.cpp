// UnitRandom: one generator for the map units.
#include "mapunits/UnitRandom.h"

namespace slg {

std::mt19937& UnitRandom::Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

int UnitRandom::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

}  // namespace slg
