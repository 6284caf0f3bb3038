// FogChangeInfonfo: one square of fog cells that changed to the same state; `idx` is the key of the
// corner with the smallest column and row.
#pragma once

#include <cstdint>

namespace slg {

struct FogChangeInfonfo {
    int32_t idx = 0;
    int32_t state = 0;
    int32_t size = 0;
};

}  // namespace slg
