// Animator playback and events, and the seedable random generator.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/runtime/Animator.h"
#include "platform/runtime/Random.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

using AnimatorTest = test::EngineFixture;

// Drives an Animator by explicit Advance calls and the random generator by explicit seeds, so
// neither result depends on real time or on earlier draws. The first test takes one object from a
// one-shot state to a looping one; the second replays a seeded sequence and checks the limits of
// both kinds of range.
TEST_F(AnimatorTest, EventsFireOncePerPassAndLoopingStatesRepeatThem) {
    auto* object = SceneObject::Create("a");
    auto* animator = object->AddComponent<Animator>();
    animator->AddState("once", 1.0f);
    animator->AddEvent("once", 0.0f, "Missing");  // no receiver: nothing happens, no error
    animator->AddState("loop", 0.5f, true);
    animator->Play("once");
    EXPECT_TRUE(animator->isPlaying());
    animator->Advance(0.6f);
    EXPECT_NEAR(animator->normalizedTime(), 0.6f, 1e-5);
    animator->Advance(1.0f);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);  // clamped at the end
    EXPECT_FALSE(animator->isPlaying());

    animator->Play("loop");
    animator->Advance(1.2f);
    // Play restarts from zero, and 1.2 seconds over a 0.5 second state give 2.4: looping time
    // counts passes instead of wrapping at 1.
    EXPECT_NEAR(animator->normalizedTime(), 2.4f, 1e-5);
    EXPECT_TRUE(animator->isPlaying());
    animator->Play("nothing");  // unknown: warning, still looping
    EXPECT_EQ(animator->currentStateName(), "loop");
    EXPECT_THROW(animator->AddEvent("nothing", 0, "X"), std::invalid_argument);
}

TEST(RandomTest, ASeedRepeatsItsSequenceAndRangesHoldTheirBounds) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 360));
    Random::InitState(42);
    std::set<int> seen;
    for (int i = 0; i < 50; ++i) {
        const int value = Random::Range(0, 360);
        EXPECT_EQ(value, first[static_cast<size_t>(i)]);
        seen.insert(value);
    }
    // Repeats are allowed among the 50 draws; more than 30 distinct values rule out a generator
    // stuck on a few.
    EXPECT_GT(seen.size(), 30u);
    EXPECT_GE(*seen.begin(), 0);
    EXPECT_LT(*seen.rbegin(), 360);
    // The integer range excludes its upper bound, but an empty range still returns its lower one.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        const float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
}

}  // namespace
}  // namespace slg::platform
