// DOVirtual: target-less tweens over a private value.
#include "platform/tween/DOVirtual.h"

#include <memory>
#include <stdexcept>

#include "platform/tween/DOTween.h"
#include "platform/tween/EaseManager.h"

namespace slg::platform {

namespace {

// Both lambdas share one heap value, which lives as long as the tween keeps either of them. It
// begins as from, so the getter read at the tween's start yields from.
template <typename T>
Tweener VirtualTween(T from, T to, float duration, std::function<void(T)> onVirtualUpdate) {
    // Tested here because the setter passed to To is a lambda and so is not empty even when the
    // callback is; To's own check would let a missing callback through.
    if (!onVirtualUpdate) throw std::invalid_argument("DOVirtual needs an update callback");
    auto value = std::make_shared<T>(from);
    return DOTween::To<T>([value] { return *value; },
                          [value, onVirtualUpdate = std::move(onVirtualUpdate)](T v) {
                              *value = v;
                              // Runs after the store, so the getter already returns the new value
                              // even if the callback throws.
                              onVirtualUpdate(v);
                          },
                          to, duration);
}

}  // namespace

Tweener DOVirtual::Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate) {
    return VirtualTween<float>(from, to, duration, std::move(onVirtualUpdate));
}

Tweener DOVirtual::Int(int from, int to, float duration, std::function<void(int)> onVirtualUpdate) {
    return VirtualTween<int>(from, to, duration, std::move(onVirtualUpdate));
}

Sequence DOVirtual::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
    // The timeline is a bare interval with no entries; SequenceObject::Startup accepts it because
    // the step callback is set. Auto-kill is set explicitly since defaultAutoKill may be off.
    return DOTween::Sequence()
        .AppendInterval(delay)
        .OnStepComplete(std::move(callback))
        .SetUpdate(ignoreTimeScale)
        .SetAutoKill(true);
}

float DOVirtual::EasedValue(float from, float to, float lifetimePercentage, Ease ease) {
    return EasedValue(from, to, lifetimePercentage, ease, DOTween::defaultEaseOvershootOrAmplitude,
                      DOTween::defaultEasePeriod);
}

float DOVirtual::EasedValue(float from, float to, float lifetimePercentage, Ease ease, float overshoot) {
    return EasedValue(from, to, lifetimePercentage, ease, overshoot, DOTween::defaultEasePeriod);
}

float DOVirtual::EasedValue(float from, float to, float lifetimePercentage, Ease ease, float amplitude,
                            float period) {
    // A duration of 1 lets the percentage stand in for the time. OutQuad at 0.5 gives 0.75, so 10
    // to 20 yields 17.5.
    const float factor = EaseManager::Evaluate(ease, lifetimePercentage, 1.0f, amplitude, period);
    // The end returns to itself, as from + (to - from) can round to a neighbouring float.
    return factor == 1.0f ? to : from + (to - from) * factor;
}

}  // namespace slg::platform
