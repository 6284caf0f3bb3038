// Path tweens: constant speed over legs of different lengths, every waypoint reported in order even
// when a step passes several, and the refusals.
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/core/Vector3.h"

namespace slg::platform::testing {
namespace {

class PathTweenTest : public TweenFixture {};

TEST_F(PathTweenTest, ThePathRunsAtConstantSpeedAndReportsEachPoint) {
    Vector3 at(0, 0, 0);
    std::vector<int> reached;
    Tweener t = DOTween::Path([&] { return at; }, [&](Vector3 v) { at = v; },
                              {{1, 0, 0}, {1, 0, 3}, {1, 0, 4}}, 4.0f);
    t.OnWaypointChange([&](int index) { reached.push_back(index); });
    Step(0.5f);  // 5 units in 4 s: 0.625 units along the first leg
    EXPECT_EQ(at, Vector3(0.625f, 0, 0));
    EXPECT_EQ(reached, (std::vector<int>{0}));
    Step(1.5f);  // 2.5 units: 1.5 into the second leg
    EXPECT_EQ(at, Vector3(1, 0, 1.5f));
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
    Step(2.5f);  // past the end
    EXPECT_EQ(at, Vector3(1, 0, 4));
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3}));
    auto* path = dynamic_cast<PathTweener*>(t.tweener());
    ASSERT_NE(path, nullptr);
    EXPECT_FLOAT_EQ(path->pathLength(), 5.0f);
}

TEST_F(PathTweenTest, ZeroLengthLegsAndEmptyPathsAreHandled) {
    Vector3 at(2, 0, 2);
    std::vector<int> reached;
    Tweener t = DOTween::Path([&] { return at; }, [&](Vector3 v) { at = v; }, {{2, 0, 2}, {2, 0, 4}}, 1.0f);
    t.OnWaypointChange([&](int index) { reached.push_back(index); });
    Step(0.5f);
    EXPECT_EQ(at, Vector3(2, 0, 3));
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
    Tweener none = DOTween::Path([&] { return at; }, [&](Vector3 v) { at = v; }, {}, 1.0f);
    EXPECT_FALSE(none);
    EXPECT_FALSE(warnings.empty());
}

}  // namespace
}  // namespace slg::platform::testing
