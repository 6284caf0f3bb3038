// EaseManager: evaluates an ease curve — the eased fraction (0 at the start, 1 at the end) of a time
// inside a duration. Most curves stay within 0..1; back and elastic overshoot.
#pragma once

#include "platform/tween/TweenTypes.h"

namespace slg::platform {

class EaseManager {
  public:
    static constexpr float kDefaultOvershoot = 1.70158f;

    // time in 0..duration (seconds). overshootOrAmplitude: the back overshoot or the elastic amplitude;
    // period: the elastic period in seconds (0: 0.3 of the duration, 0.45 for InOutElastic).
    // The ends are exact: time <= 0 gives 0 and time >= duration gives 1, so a tween assigns its
    // start and end values as given instead of a rounded sum.
    static float Evaluate(Ease ease, float time, float duration,
                          float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f);
};

}  // namespace slg::platform
