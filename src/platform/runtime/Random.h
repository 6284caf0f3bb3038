// Random: the engine's process-wide seedable generator (xorshift128), so a seeded run repeats.
#pragma once

#include <cstdint>

namespace slg::platform {

class Random {
  public:
    // Seeds the generator; the same seed gives the same sequence on every platform.
    static void InitState(int32_t seed);
    // A whole number from min (inclusive) to max (exclusive); min when max is not above min.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // A float from min to max, both inclusive.
    static float Range(float minInclusive, float maxInclusive);
    // A float from 0 to 1, both inclusive.
    static float value();

  private:
    static uint32_t Next();
};

void RegisterRandom();

}  // namespace slg::platform
