// RotateInfo: a soldier's turn kept to start later (DelayRotateDegree).
#pragma once

namespace slg {

struct RotateInfo {
    float midDegree = 0.0f;
    float to = 0.0f;
    float delay = 0.0f;
    float time = 0.0f;
};

}  // namespace slg
