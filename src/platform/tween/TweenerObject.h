// TweenerObject<T>: a tweener of one value type, reaching the value through a getter and a setter.
#pragma once

#include <cmath>
#include <functional>

#include "platform/tween/EaseManager.h"
#include "platform/tween/TweenValueTraits.h"
#include "platform/tween/TweenerBase.h"

namespace slg::platform {

// Animates a value by settling its start, end and change once, then writing an eased mix through
// the setter on each update. PrepareValues fills the values that Evaluate reads; SetFrom, when
// used, must come before it, because it swaps the ends and marks the start as fixed. Incremental
// loops shift local copies of the ends, so the stored values stay put.
template <TweenValue T>
class TweenerObject final : public TweenerBase {
  public:
    using Math = TweenMath<T>;
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    Getter getter;
    Setter setter;
    T startValue{};
    T endValue{};
    T changeValue{};

    void SetFrom(bool relative) override {
        const T given = endValue;
        endValue = getter();
        // With the target at 10 and a given 4, the tween runs from 14 to 10 when relative and from
        // 4 to 10 otherwise.
        startValue = relative ? Math::Add(endValue, given) : given;
        // Without this PrepareValues would read the getter again, after the setter below has
        // already moved the target.
        hasManuallySetStartValue = true;
        T shown = Math::Masked(endValue, startValue, axisConstraint);
        if (snapping) shown = Math::Snapped(shown, axisConstraint);
        setter(shown);
    }

    void ReleaseReferences() override {
        TweenerBase::ReleaseReferences();
        // Clearing the functions destroys what they captured, so an idle tween does not keep those
        // objects alive.
        getter = nullptr;
        setter = nullptr;
    }

    void ResetForReuse() override {
        TweenerBase::ResetForReuse();
        startValue = endValue = changeValue = T{};
    }

  protected:
    void PrepareValues() override {
        if (!hasManuallySetStartValue) startValue = getter();
        if (isRelative) endValue = Math::Add(startValue, endValue);
        changeValue = Math::Change(startValue, endValue, axisConstraint);
        if constexpr (TweenValueTraits<T>::kCount == 3) {
            if (isRotation && rotateMode == RotateMode::Fast && !isRelative) TakeShortestTurn();
        }
    }

    void Evaluate(float loopPosition) override {
        T start = startValue;
        T end = endValue;
        if (int steps = IncrementalSteps(); steps != 0) {
            // With start 0, change 5 and 2 steps, this loop runs from 10 to 15.
            start = Math::AddScaled(start, changeValue, static_cast<typename Math::Scalar>(steps));
            end = Math::AddScaled(end, changeValue, static_cast<typename Math::Scalar>(steps));
        }
        const float factor =
            EaseManager::Evaluate(easeType, loopPosition, duration, easeOvershootOrAmplitude, easePeriod);
        // A constrained tween leaves the other components wherever the target has them now.
        const T base = axisConstraint == AxisConstraint::None ? startValue : getter();
        setter(Math::Compose(base, start, changeValue, end, factor, axisConstraint, snapping));
    }

  private:
    // Euler angles: turn at most 180 degrees about each axis.
    void TakeShortestTurn() {
        using Traits = TweenValueTraits<T>;
        for (int i = 0; i < 3; ++i) {
            float end = Traits::Get(endValue, i);
            if (end > 360.0f) end = std::fmod(end, 360.0f);
            float change = end - Traits::Get(startValue, i);
            const float magnitude = std::fabs(change);
            // From 10 to 350 the plain change is 340, so it becomes -20. Only changeValue takes
            // the shorter way; endValue keeps the angle that was asked for.
            if (magnitude > 180.0f) change = change > 0.0f ? -(360.0f - magnitude) : 360.0f - magnitude;
            Traits::Set(changeValue, i, change);
        }
    }
};

}  // namespace slg::platform
