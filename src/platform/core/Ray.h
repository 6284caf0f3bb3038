// Ray: an origin and a unit direction.
#pragma once

#include "platform/core/Vector3.h"

namespace slg::platform {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward;

    Ray() = default;
    // The direction is normalised.
    Ray(const Vector3& origin_, const Vector3& direction_)
        : origin(origin_), direction(direction_.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace slg::platform
