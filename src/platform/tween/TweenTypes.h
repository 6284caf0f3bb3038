// TweenTypes: the small value types shared by the whole tweening library (eases, loop kinds, options).
#pragma once

#include <functional>

namespace slg::platform {

// Easing curves. In*, Out* and InOut* follow the classic Penner equations as the engine's tweening
// library evaluates them (back overshoot 1.70158, elastic period 0.3 of the duration by default).
enum class Ease {
    Unset,  // "use the default ease" when passed as a setting
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // Internal: a tween of zero duration jumps straight to its end.
    InternalZero,
};

const char* EaseName(Ease ease);

// Restart: every loop starts again from the start value. Yoyo: every other loop runs backwards.
// Incremental: every loop continues from where the last one ended.
enum class LoopType { Restart, Yoyo, Incremental };

// Which components of a vector (or colour, W = alpha) a tween drives; the others keep the target's value.
enum class AxisConstraint { None = 0, X = 2, Y = 4, Z = 8, W = 16 };

// How Euler rotations choose their path: Fast takes the shortest way (never beyond 360 degrees),
// FastBeyond360 goes exactly from start to end angles.
enum class RotateMode { Fast, FastBeyond360 };

// How much the library logs: errors only, warnings too (default), or also use of killed tweens.
enum class LogBehaviour { ErrorsOnly, Default, Verbose };

using TweenCallback = std::function<void()>;

// How a position change is applied: Update runs every callback, Goto skips the start callback and the
// sequences' inserted callbacks, the Ignore modes skip one more callback.
enum class UpdateMode { Update, Goto, IgnoreOnUpdate, IgnoreOnComplete };

enum class TweenType { Tweener, Sequence };

}  // namespace slg::platform
