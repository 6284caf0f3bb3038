// FindObj: one queued path search: its reach points, the grid it reads, and the caller's tags (index,
// targetId, pathId), which come back unchanged with the answer.
#pragma once

#include <cstdint>

#include "worldmap/MazeSnapshot.h"
#include "worldmap/Point.h"

namespace slg {

struct FindObj {
    Point start;
    Point end;
    MazeSnapshot maze;  // the grid as it was when the search was asked for
    std::int32_t index = 0;
    std::int64_t uId = 0;
    std::int32_t targetId = 0;
    std::int32_t pathId = 0;
};

}  // namespace slg
