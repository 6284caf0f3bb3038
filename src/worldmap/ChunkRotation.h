// ChunkRotation: the quarter turns of a chunk placement. A placement turned by r degrees turns its
// items by whole quarter turns, each (x, z) -> (z, chunk side - x) about the chunk's centre, the same
// turn the scripts give the chunk object. The count is taken modulo four, so huge angles cost nothing
// and negative ones turn the way the chunk object turns (-90 is three quarter turns).
#pragma once

#include <cstdint>

namespace slg {

class ChunkRotation {
  public:
    // 0 to 3 quarter turns for r degrees (r / 90 truncated, modulo 4).
    static int QuarterTurns(int32_t r);
    // (x, z) turned `turns` quarter turns inside a chunk of side `side`.
    static void Turn(float& x, float& z, int turns, float side);
};

}  // namespace slg
