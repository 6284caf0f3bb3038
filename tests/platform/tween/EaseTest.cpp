// Ease curves at fixed points against values worked out by hand from the classic equations.
#include <gtest/gtest.h>

#include "platform/tween/EaseManager.h"

using slg::platform::Ease;
using slg::platform::EaseManager;
using slg::platform::EaseName;

namespace {

// Checks the easing function through plain calls with a curve, a time and a duration, so no engine
// fixture is needed. One table fixes the shape of curves at chosen points, and a separate list is
// used to check the end values and the scaling with duration. Both are written by hand: a new
// curve is tested only after it has been added to them.
struct EasePoint {
    Ease ease;
    float time;  // fraction of a 1 s duration
    // Kept as a double so that the reference value is not itself rounded to float.
    double expected;
};

// Back overshoot 1.70158; elastic amplitude 1.70158 and period 0.3 s (0.45 s in-out), the defaults.
const EasePoint kPoints[] = {
    {Ease::Linear, 0.3f, 0.3},
    {Ease::InSine, 0.5f, 0.29289321881345254},
    {Ease::OutSine, 0.5f, 0.70710678118654757},
    {Ease::InOutSine, 0.25f, 0.1464466094067262},
    {Ease::InQuad, 0.5f, 0.25},
    {Ease::OutQuad, 0.5f, 0.75},
    {Ease::InOutQuad, 0.25f, 0.125},
    {Ease::InOutQuad, 0.75f, 0.875},
    {Ease::InCubic, 0.5f, 0.125},
    {Ease::OutCubic, 0.5f, 0.875},
    {Ease::InOutCubic, 0.25f, 0.0625},
    {Ease::InOutCubic, 0.75f, 0.9375},
    {Ease::InQuart, 0.5f, 0.0625},
    {Ease::OutQuart, 0.5f, 0.9375},
    {Ease::InOutQuart, 0.25f, 0.03125},
    {Ease::InOutQuart, 0.75f, 0.96875},
    {Ease::InQuint, 0.5f, 0.03125},
    {Ease::OutQuint, 0.5f, 0.96875},
    {Ease::InExpo, 0.5f, 0.03125},
    {Ease::OutExpo, 0.5f, 0.96875},
    {Ease::InOutExpo, 0.25f, 0.015625},
    {Ease::InCirc, 0.5f, 0.1339745962155614},
    {Ease::OutCirc, 0.5f, 0.8660254037844386},
    {Ease::InOutCirc, 0.25f, 0.0669872981077807},
    {Ease::InBack, 0.5f, -0.0876975},
    {Ease::OutBack, 0.5f, 1.0876975},
    {Ease::InOutBack, 0.25f, -0.09968184375},
    {Ease::InOutBack, 0.75f, 1.09968184375},
    {Ease::InElastic, 0.5f, -0.05288374048435439},
    {Ease::InElastic, 0.9f, 0.34613984774967066},
    {Ease::OutElastic, 0.5f, 0.9783662595156456},
    {Ease::OutElastic, 0.1f, 1.8461398477496704},
    {Ease::InOutElastic, 0.25f, 0.02579666971713344},
    {Ease::InOutElastic, 0.75f, 1.0018577808696654},
    {Ease::OutBounce, 0.2f, 0.3025},
    {Ease::OutBounce, 0.5f, 0.765625},
    {Ease::OutBounce, 0.8f, 0.94},
    {Ease::OutBounce, 0.95f, 0.98453125},
    {Ease::InBounce, 0.5f, 0.234375},
    {Ease::InOutBounce, 0.25f, 0.1171875},
    {Ease::InOutBounce, 0.75f, 0.8828125},
};

const Ease kAllEases[] = {
    Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

}  // namespace

TEST(EaseTest, CurvesMatchTheirEquationsAtFixedPoints) {
    for (const auto& p : kPoints) {
        // With a duration of 1, the time is also the fraction. Results outside 0 to 1 are correct
        // for some curves: InBack at 0.5 is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975. The
        // tolerance leaves room for float rounding.
        EXPECT_NEAR(EaseManager::Evaluate(p.ease, p.time, 1.0f), p.expected, 2e-6)
            << EaseName(p.ease) << " at " << p.time;
    }
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsExactlyAtOneAndScalesWithTheDuration) {
    for (Ease ease : kAllEases) {
        // The checks below print only numbers, so the trace tells which curve failed.
        SCOPED_TRACE(EaseName(ease));
        // The end values are compared exactly, because a tween that stops a rounding error short
        // would miss its target.
        EXPECT_EQ(EaseManager::Evaluate(ease, 0.0f, 2.5f), 0.0f);
        EXPECT_EQ(EaseManager::Evaluate(ease, 2.5f, 2.5f), 1.0f);
        // Time past the end is held at 1. Left to its formula, InQuad would give (3 / 2.5)
        // squared, which is 1.44.
        EXPECT_EQ(EaseManager::Evaluate(ease, 3.0f, 2.5f), 1.0f);
        // The default elastic period is a share of the duration, so every curve keeps its shape.
        for (float fraction : {0.1f, 0.37f, 0.5f, 0.81f}) {
            // For example, 1.48 s of 4 s must match 0.37 s of 1 s. Both sides carry rounding
            // errors, so the tolerance is ten times that of the fixed points.
            EXPECT_NEAR(EaseManager::Evaluate(ease, fraction * 4.0f, 4.0f),
                        EaseManager::Evaluate(ease, fraction, 1.0f), 2e-5)
                << fraction;
        }
    }
    // A zero duration is already at its end.
    EXPECT_EQ(EaseManager::Evaluate(Ease::InQuad, 0.0f, 0.0f), 1.0f);
}

// The fourth argument is the overshoot for Back and the amplitude for Elastic, and the fifth is
// the elastic period. With no overshoot, 0.5 cubed gives 0.125.
TEST(EaseTest, OvershootAmplitudeAndPeriodChangeTheCurves) {
    // Back with no overshoot is a plain cubic.
    EXPECT_NEAR(EaseManager::Evaluate(Ease::InBack, 0.5f, 1.0f, 0.0f), 0.125, 1e-7);
    // An elastic amplitude below 1 counts as 1 (phase shift of a quarter period).
    EXPECT_NEAR(EaseManager::Evaluate(Ease::OutElastic, 0.5f, 1.0f, 0.0f, 0.3f), 1.015625, 2e-6);
    // The phase shift is a quarter of the period, 0.125. The decay at 0.3 is 2 to the power -3, so
    // the result is 1 + 0.125 * sin(0.7 pi), about 1.1011.
    EXPECT_NEAR(EaseManager::Evaluate(Ease::OutElastic, 0.3f, 1.0f, 1.0f, 0.5f), 1.1011271242968683, 2e-6);
}
