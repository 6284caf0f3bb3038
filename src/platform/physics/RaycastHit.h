// RaycastHit: what a physics query hit. A default hit has no collider ("nothing was hit"), which
// scripts test for.
#pragma once

#include "platform/core/Vector3.h"
#include "platform/core/Ref.h"

namespace slg::platform {

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;
    // The triangle of a mesh collider that was hit, -1 for other shapes.
    int triangleIndex = -1;
    Vector3 barycentricCoordinate;

    // The hit collider's transform, nullptr for an empty hit.
    Transform* transform() const;
};

}  // namespace slg::platform
