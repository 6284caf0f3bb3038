// ChunkRotation: quarter turns about a chunk's centre.
#include "worldmap/ChunkRotation.h"

#include <utility>

namespace slg {

int ChunkRotation::QuarterTurns(int32_t r) {
    const int turns = (r / 90) % 4;
    return turns < 0 ? turns + 4 : turns;
}

void ChunkRotation::Turn(float& x, float& z, int turns, float side) {
    for (int i = 0; i < turns; ++i) {
        const float turnedX = z;
        z = side - x;
        x = turnedX;
    }
}

}  // namespace slg
