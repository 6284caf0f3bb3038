// Keyframe: one key of an AnimationCurve: a value at a time with the slopes arriving and leaving.
#pragma once

namespace slg::platform {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

}  // namespace slg::platform
