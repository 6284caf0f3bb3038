// TreeCfg: one tree of a level-of-detail index: its template and its position (chunk-local in the
// per-chunk-type index, map position in the merged index).
#pragma once

#include <cstdint>

#include "platform/core/Vector3.h"

namespace slg {

struct TreeCfg {
    int32_t pfId = 0;
    platform::Vector3 pos;
};

void RegisterTreeCfg();

}  // namespace slg
