// AreaPass: one pass between two map areas and where it stands (a row of the kingdom's area
// connection table).
#pragma once

#include <cstdint>

namespace slg {

struct AreaPass {
    int32_t Idx = 0;
    int32_t Area1 = 0;
    int32_t Area2 = 0;
    float PosX = 0;
    float PosY = 0;
};

}  // namespace slg
