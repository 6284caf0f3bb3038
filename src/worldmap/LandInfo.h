// LandInfo: the alliance land owning a territory cell.
#pragma once

#include <cstdint>

namespace slg {

struct LandInfo {
    int32_t Id = 0;
    int32_t status = 0;
};

}  // namespace slg
