// UnitRandom: the map units' random draws (start frames, attack picks, shader seeds), from one
// generator that tests can seed.
#pragma once

#include <cstdint>
#include <random>

namespace slg {

class UnitRandom {
  public:
    // An integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    static void Seed(std::uint32_t seed) { Generator().seed(seed); }

  private:
    static std::mt19937& Generator();
};

}  // namespace slg
