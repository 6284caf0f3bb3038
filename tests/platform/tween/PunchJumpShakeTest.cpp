// Punches, shakes and jumps: they swing or hop and come to rest exactly where they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TweenFixture.h"
#include "platform/tween/DOTween.h"

namespace slg::platform::testing {
namespace {

// Runs punches, shakes and jumps in small frames, records how far they stray on the way and
// compares the resting place exactly. The tweens read and write the fixture's position through
// lambdas that capture the fixture, so consecutive cases share that one vector. A case therefore
// runs to completion before the next begins.
class PunchJumpShakeTest : public TweenFixture {
  protected:
    Vector3 position{1.25f, -0.5f, 3.0f};
    std::function<Vector3()> Getter() {
        return [this] { return position; };
    }
    std::function<void(Vector3)> Setter() {
        return [this](Vector3 v) { position = v; };
    }
    // Plain equality is intended: the last frame has to write the exact end value, and an
    // accumulated rounding error would fail here.
    void ExpectAt(const Vector3& expected) const {
        EXPECT_EQ(position.x, expected.x);
        EXPECT_EQ(position.y, expected.y);
        EXPECT_EQ(position.z, expected.z);
    }
};

}  // namespace

TEST_F(PunchJumpShakeTest, APunchSwingsOutAndReturnsExactlyToItsStart) {
    struct Case {
        Vector3 punch;
        float duration;
        int vibrato;
        float elasticity;
    };
    const Case cases[] = {
        {{0.1f, 0.1f, 1.0f}, 0.1f, 10, 0.5f},  // the button press punch: two legs only
        {{0.0f, 2.0f, 0.0f}, 1.0f, 10, 1.0f},
        {{0.3f, -0.7f, 0.2f}, 0.65f, 7, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        const Vector3 start = position;
        int completes = 0;
        DOTween::Punch(Getter(), Setter(), c.punch, c.duration, c.vibrato, c.elasticity)
            .OnComplete([&completes] { ++completes; });
        float furthest = 0.0f;
        float furthestBack = 0.0f;
        const Vector3 direction = c.punch.normalized();
        // 200 frames of 1/120 s last about 1.67 s, longer than the longest punch of 1 s. The limit
        // turns a punch that does not complete into a failed check and not an endless loop.
        for (int i = 0; i < 200 && completes == 0; ++i) {
            Step(1.0f / 120.0f);
            // Projecting onto the punch direction gives one signed distance: positive on the way
            // out, negative when swinging back past the start.
            const float along = Vector3::Dot(position - start, direction);
            furthest = std::max(furthest, along);
            furthestBack = std::min(furthestBack, along);
        }
        EXPECT_EQ(completes, 1);
        ExpectAt(start);
        // The peak can fall between two frames, and the 0.1 s punch has only about 12 of them, so
        // 5 percent is allowed.
        EXPECT_NEAR(furthest, c.punch.magnitude(), c.punch.magnitude() * 0.05f)
            << "the first swing goes the full way";
        if (c.elasticity == 0.0f) {
            EXPECT_GE(furthestBack, -1e-5f) << "no swing back without elasticity";
        }
    }
    // A zero duration creates no tween, and the returned handle tests as false.
    EXPECT_FALSE(DOTween::Punch(Getter(), Setter(), {1, 0, 0}, 0.0f));
}

TEST_F(PunchJumpShakeTest, AShakeStaysWithinItsStrengthAndEndsWhereItBegan) {
    // A fixed seed makes the random directions the same on each run.
    DOTween::SetRandomSeed(7);
    const Vector3 start = position;
    // The second round is measured from the same start, which works only because the first one
    // ends exactly there.
    for (bool ignoreZ : {true, false}) {
        bool done = false;
        DOTween::Shake(Getter(), Setter(), 0.8f, 0.5f, 12, 90.0f, ignoreZ).OnComplete([&done] {
            done = true;
        });
        bool moved = false;
        while (!done) {
            Step(1.0f / 60.0f);
            EXPECT_LE(Vector3::Distance(position, start), 0.5f + 1e-4f);
            if (ignoreZ) {
                EXPECT_EQ(position.z, start.z);
            }
            // Without this, a shake that stood still would pass all the other checks.
            moved = moved || Vector3::Distance(position, start) > 0.1f;
        }
        EXPECT_TRUE(moved);
        ExpectAt(start);
    }
}

TEST_F(PunchJumpShakeTest, AJumpHopsToItsPowerAndLandsExactlyOnTheEnd) {
    struct Case {
        Vector3 end;
        float power;
        int jumps;
        bool relative;
        Vector3 landing;
    };
    // In the relative row the end is an offset from the start: (1.25 + 1, -0.5 + 1, 3 + 1) lands
    // at (2.25, 0.5, 4).
    const Case cases[] = {
        {{4.1f, 0.3f, -2.2f}, 2.0f, 1, false, {4.1f, 0.3f, -2.2f}},
        {{-1.0f, 5.0f, 0.0f}, 1.5f, 3, false, {-1.0f, 5.0f, 0.0f}},
        {{1.0f, 1.0f, 1.0f}, 1.0f, 2, true, {2.25f, 0.5f, 4.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jumps);
        position = {1.25f, -0.5f, 3.0f};
        int completes = 0;
        Sequence s =
            DOTween::Jump(Getter(), Setter(), c.end, c.power, c.jumps, 1.2f).OnComplete([&completes] {
                ++completes;
            });
        if (c.relative) s.SetRelative();
        float highest = -1e9f;
        int landings = 0;
        float lastY = position.y;
        bool rising = true;
        for (int i = 0; i < 400 && completes == 0; ++i) {
            Step(1.0f / 240.0f);
            highest = std::max(highest, position.y);
            // Counts turns from rising to falling, so one hop gives one count at its peak and the
            // final touchdown adds none. The margin of 1e-6 keeps rounding noise from counting as
            // a turn.
            if (rising && position.y < lastY - 1e-6f) {
                rising = false;
                ++landings;
            } else if (!rising && position.y > lastY + 1e-6f) {
                rising = true;
            }
            lastY = position.y;
        }
        EXPECT_EQ(completes, 1);
        ExpectAt(c.landing);
        EXPECT_EQ(landings, c.jumps) << "one peak per hop";
        // The peak must clear the higher of start and landing by more than half the power. For the
        // second row that is 5 + 0.75 = 5.75.
        EXPECT_GT(highest, std::max(-0.5f, c.landing.y) + c.power * 0.5f);
    }
}

}  // namespace slg::platform::testing
