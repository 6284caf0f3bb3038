// NavMeshPath: the answer of a path query on the navigation mesh: the corners from start to end.
#pragma once

#include <vector>

#include "platform/core/Vector3.h"

namespace slg::platform {

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

void RegisterNavMeshPath();

}  // namespace slg::platform
