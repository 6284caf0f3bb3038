// The fog search's value types: the best candidate of a search, the memory kept per 45-degree
// sector, and the result cached per search block.
#pragma once

#include <cstdint>

#include "platform/core/Vector2.h"

namespace slg {

struct FogSearchResInfo {
    platform::Vector2 res{-1, -1};
    float maxAngle = -1;
    float minDis = -1;
    int32_t minAreaLen = -1;
    int32_t selfAreaId = -1;
};

struct FogSearchAngleInfo {
    int32_t areaMinLen = -1;
    bool bExploreEnd = false;
};

struct FogSearchInfo {
    int32_t areaLen = 0;
    bool bExplore = false;
    float angle = 0;
    float dis = 0;
};

}  // namespace slg
