// DOVirtual: tweens without a target — a value handed to a callback, a delayed call, an eased value.
#pragma once

#include <functional>

#include "platform/tween/Sequence.h"
#include "platform/tween/Tweener.h"

namespace slg::platform {

class DOVirtual {
  public:
    // Tweens from..to over duration and hands every new value to onVirtualUpdate.
    static Tweener Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate);
    static Tweener Int(int from, int to, float duration, std::function<void(int)> onVirtualUpdate);
    // Calls callback once after delay seconds (on unscaled time unless ignoreTimeScale is false).
    static Sequence DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);
    // The value between from and to at a fraction 0..1 of the way along the ease.
    static float EasedValue(float from, float to, float lifetimePercentage, Ease ease);
    static float EasedValue(float from, float to, float lifetimePercentage, Ease ease, float overshoot);
    static float EasedValue(float from, float to, float lifetimePercentage, Ease ease, float amplitude,
                            float period);
};

}  // namespace slg::platform
