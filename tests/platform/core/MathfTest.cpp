// Scalar helpers and the smooth-damp spring.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

using namespace slg::platform;

// Checks scalar math helpers through a table of named cases, then the smooth-damp spring through
// simulated frames. The spring keeps its speed in a velocity variable that the caller owns and
// passes back on every step, so each run starts from a fresh zero velocity. The spring tests look
// at convergence, overshoot, the speed limit and one step calculated independently.
TEST(Mathf, ScalarHelpersFollowEngineConventions) {
    struct Case {
        const char* what;
        float actual;
        float expected;
    };
    // Angle results are not wrapped into 0..360: LerpAngle from 350 towards 10 goes the short way,
    // 350 + 0.5 * 20 = 360, and MoveTowardsAngle gives 350 + 15 = 365. PingPong(4, 3) has turned
    // back at 3 and stands at 2. Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives
    // 4.
    const Case cases[] = {
        {"Clamp below", Mathf::Clamp(-2.0f, -1.0f, 1.0f), -1.0f},
        {"Clamp01 above", Mathf::Clamp01(1.5f), 1.0f},
        {"Lerp clamps t", Mathf::Lerp(2.0f, 4.0f, 3.0f), 4.0f},
        {"LerpUnclamped", Mathf::LerpUnclamped(2.0f, 4.0f, 3.0f), 8.0f},
        {"InverseLerp", Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f},
        {"InverseLerp equal ends", Mathf::InverseLerp(3.0f, 3.0f, 5.0f), 0.0f},
        {"InverseLerp reversed", Mathf::InverseLerp(20.0f, 10.0f, 12.5f), 0.75f},
        {"Repeat negative", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
        {"Repeat wraps", Mathf::Repeat(7.5f, 3.0f), 1.5f},
        {"PingPong rising", Mathf::PingPong(1.0f, 3.0f), 1.0f},
        {"PingPong falling", Mathf::PingPong(4.0f, 3.0f), 2.0f},
        {"DeltaAngle wraps", Mathf::DeltaAngle(1080.0f, 90.0f), 90.0f},
        {"DeltaAngle short way", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle negative", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
        {"LerpAngle across zero", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"MoveTowards limited", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"MoveTowards arrives", Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f},
        {"MoveTowardsAngle", Mathf::MoveTowardsAngle(350.0f, 20.0f, 15.0f), 365.0f},
        {"Sign of zero", Mathf::Sign(0.0f), 1.0f},
        {"Sign negative", Mathf::Sign(-0.1f), -1.0f},
        {"Round half to even down", Mathf::Round(2.5f), 2.0f},
        {"Round half to even up", Mathf::Round(3.5f), 4.0f},
        {"RoundToInt negative half", static_cast<float>(Mathf::RoundToInt(-2.5f)), -2.0f},
        {"FloorToInt negative", static_cast<float>(Mathf::FloorToInt(-0.5f)), -1.0f},
        {"SmoothStep middle", Mathf::SmoothStep(0.0f, 1.0f, 0.5f), 0.5f},
        {"NextPowerOfTwo", static_cast<float>(Mathf::NextPowerOfTwo(33)), 64.0f},
        {"ClosestPowerOfTwo", static_cast<float>(Mathf::ClosestPowerOfTwo(40)), 32.0f},
        {"Deg2Rad", 180.0f * Mathf::Deg2Rad, Mathf::PI},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float start, target, smoothTime, dt;
    };
    // The rows go up and down, and in two of them the time step is as long as the smooth time or
    // ten times longer, where a simple integration step could jump past the target.
    const Case cases[] = {{0, 10, 0.3f, 1 / 60.0f},
                          {10, -5, 0.08f, 1 / 30.0f},
                          {0, 1, 0.5f, 0.5f},
                          {100, 0, 0.1f, 1.0f},
                          {0, 1000, 0.2f, 0.02f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.start << "->" << c.target << " smooth " << c.smoothTime << " dt " << c.dt);
        float value = c.start;
        float velocity = 0.0f;
        // Multiplying by the direction makes the gap positive before the target and negative
        // beyond it, whether the value rises or falls.
        float direction = Mathf::Sign(c.target - c.start);
        float previousGap = std::fabs(c.target - c.start);
        for (int frame = 0; frame < 2000; ++frame) {
            value = Mathf::SmoothDamp(value, c.target, velocity, c.smoothTime, Mathf::Infinity, c.dt);
            float gap = (c.target - value) * direction;
            // ASSERT ends the test at the first bad frame, so one overshoot does not repeat
            // through the remaining frames.
            ASSERT_GE(gap, 0.0f) << "overshot at frame " << frame;
            ASSERT_LE(gap, previousGap + 1e-4f) << "moved away at frame " << frame;
            previousGap = gap;
        }
        EXPECT_NEAR(value, c.target, 1e-3f);
    }
}

TEST(Mathf, SmoothDampRespectsSpeedLimitAndMatchesReferenceStep) {
    float velocity = 0.0f;
    float value = 0.0f;
    for (int i = 0; i < 10; ++i) {
        float before = value;
        value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.5f, 5.0f, 0.1f);
        // At speed 5, a step of 0.1 seconds may cover at most 0.5; the small extra allows for
        // float rounding.
        EXPECT_LE(value - before, 5.0f * 0.1f + 1e-4f);
    }
    // One step by hand: omega = 4, x = 0.4, k = 1/(1+0.4+0.0768+0.01504).
    float v = 0.0f;
    float result = Mathf::SmoothDamp(0.0f, 1.0f, v, 0.5f, Mathf::Infinity, 0.1f);
    double k = 1.0 / (1.0 + 0.4 + 0.48 * 0.16 + 0.235 * 0.064);
    // The distance from target to start is 0 - 1 = -1, so t = -0.4. With k = 1/1.49184, about
    // 0.6703, the value becomes 1 - 1.4 * k, about 0.0616, and the velocity 1.6 * k, about 1.0725.
    double t = (0.0 + 4.0 * -1.0) * 0.1;
    EXPECT_NEAR(result, 1.0 + (-1.0 + t) * k, 1e-6);
    EXPECT_NEAR(v, (0.0 - 4.0 * t) * k, 1e-5);
}

TEST(Mathf, VectorSmoothDampArrivesAlongTheLine) {
    Vector3 velocity;
    Vector3 value{0, 0, 0};
    Vector3 target{3, 4, 0};
    for (int i = 0; i < 600; ++i) {
        value = Vector3::SmoothDamp(value, target, velocity, 0.2f, Mathf::Infinity, 1 / 60.0f);
        // The target lies at distance 5 from the start, so a longer vector would mean an
        // overshoot.
        ASSERT_LE(value.magnitude(), 5.0f + 1e-4f);
        // Points on the line to (3, 4) satisfy 4x = 3y; a difference would show the axes damping
        // at unequal rates.
        ASSERT_NEAR(value.x * 4.0f - value.y * 3.0f, 0.0f, 1e-3f);
    }
    EXPECT_TRUE(value == target);
    Vector2 v2;
    // The step is 100 times the smooth time and must land close to the target without passing it.
    Vector2 step = Vector2::SmoothDamp({0, 0}, {1, 1}, v2, 0.01f, Mathf::Infinity, 1.0f);
    EXPECT_LE(step.x, 1.0f);
    EXPECT_NEAR(step.x, 1.0f, 1e-3f);
}
