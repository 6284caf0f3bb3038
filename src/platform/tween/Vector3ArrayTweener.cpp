// Vector3ArrayTweener: legs between consecutive points.
#include "platform/tween/Vector3ArrayTweener.h"

#include "platform/tween/EaseManager.h"
#include "platform/tween/TweenValueTraits.h"

namespace slg::platform {

// Turns the offsets into a chain of absolute legs at start-up, then finds the leg a loop position
// falls in and eases within it. PrepareValues rewrites endValues in place, so running it twice on
// the same offsets would add the origin twice. Evaluate relies on the start and change arrays
// sized there, and on durations having an entry for each point.
void Vector3ArrayTweener::PrepareValues() {
    const Vector3 origin = getter();
    isRelative = false;
    easeType = legEase;
    for (Vector3& point : endValues) point = origin + point;
    startValues_.resize(endValues.size());
    changeValues_.resize(endValues.size());
    for (size_t i = 0; i < endValues.size(); ++i) {
        // Each leg starts where the one before it ended: origin 10 with offsets 3, -2, 0 gives
        // points 13, 8, 10 and changes 3, -5, 2.
        startValues_[i] = i == 0 ? origin : endValues[i - 1];
        changeValues_[i] = TweenMath<Vector3>::Change(startValues_[i], endValues[i], axisConstraint);
    }
}

void Vector3ArrayTweener::Evaluate(float loopPosition) {
    if (endValues.empty()) return;
    const size_t last = endValues.size() - 1;
    size_t leg = 0;
    float legStart = 0.0f;
    // With durations 0.2, 0.3, 0.5, position 0.4 lands in the second leg, 0.2 into it. A position
    // right on a border stays at the end of the earlier leg.
    while (leg < last && legStart + durations[leg] < loopPosition) {
        legStart += durations[leg];
        ++leg;
    }
    // The leg durations add up to the tween's duration only up to rounding; the very end is the last point.
    const float factor = loopPosition >= duration
                             ? 1.0f
                             : EaseManager::Evaluate(easeType, loopPosition - legStart, durations[leg],
                                                     easeOvershootOrAmplitude, easePeriod);
    const size_t at = loopPosition >= duration ? last : leg;
    Vector3 start = startValues_[at];
    Vector3 end = endValues[at];
    if (int steps = IncrementalSteps(); steps != 0) {
        // One loop's net travel is the last point minus the first start, so a chain that ends on
        // its start adds no shift.
        const Vector3 loopShift = (endValues[last] - startValues_[0]) * static_cast<float>(steps);
        start += loopShift;
        end += loopShift;
    }
    const Vector3 base = axisConstraint == AxisConstraint::None ? start : getter();
    setter(
        TweenMath<Vector3>::Compose(base, start, changeValues_[at], end, factor, axisConstraint, snapping));
}

void Vector3ArrayTweener::ReleaseReferences() {
    TweenerBase::ReleaseReferences();
    getter = nullptr;
    setter = nullptr;
}

void Vector3ArrayTweener::ResetForReuse() {
    TweenerBase::ResetForReuse();
    endValues.clear();
    durations.clear();
    startValues_.clear();
    changeValues_.clear();
    legEase = Ease::OutQuad;
}

}  // namespace slg::platform
