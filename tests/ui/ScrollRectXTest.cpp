// ScrollRectX on a manual clock: the linear glide and its timer, the rubber band, and the frames that
// would divide by zero.
#include <gtest/gtest.h>

#include <cmath>

#include "WidgetFixture.h"
#include "platform/ui/ScrollRect.h"
#include "ui/ScrollRectX.h"

namespace slg {
namespace {

using platform::RectTransform;
using platform::ScrollRect;
using platform::Vector2;

class ScrollRectXTest : public test::WidgetFixture {
  protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // A 200 x 300 window (screen y 150..450) over a 1000-long column.
        view = MakeView("List", {200, 300});
        content = ContentOf(view);
        content->SetSizeDelta({200, 1000});
        scroll = view->gameObject()->AddComponent<ScrollRectX>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        Frames(1);
    }

    // Releases the content with a velocity as a drag would have measured it.
    void Release(float speed) {
        scroll->SetVelocity({0, speed});
        auto e = Pointer();
        scroll->OnEndDrag(e);
    }

    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRectX* scroll = nullptr;
};

TEST_F(ScrollRectXTest, AFlickGlidesLinearlyAndStopsAfterHalfTheTimeWhenBothAxesCount) {
    content->SetAnchoredPosition({0, 300});
    Frames(1);
    Release(1000.0f);
    const float dt = static_cast<float>(kFrame);
    double expectedY = 300.0;
    for (int frame = 1; frame <= 44; ++frame) {
        Frames(1);
        // Axis 0 glides too (with no speed), so the timer takes two steps a frame.
        const double v = 1000.0 * (1.0 - 2.0 * frame * dt / 1.5);
        expectedY += v * dt;
        ASSERT_NEAR(scroll->velocity().y, v, 0.05) << frame;
        ASSERT_NEAR(content->anchoredPosition().y, expectedY, 0.05) << frame;
    }
    Frames(2);  // 0.75 s after the release the glide is over
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    const float stopped = content->anchoredPosition().y;
    Frames(10);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, stopped);
}

TEST_F(ScrollRectXTest, ADragResetsTheGlideTimerAndTheReleaseTakesTheMeasuredSpeed) {
    content->SetAnchoredPosition({0, 300});
    Frames(1);
    Release(600.0f);
    Frames(20);
    EXPECT_GT(scroll->scrolledTime(), 0.5f);
    Drag({400, 300}, {400, 400}, 4);
    EXPECT_GT(scroll->baseSpeed().y, 100.0f);
    EXPECT_LT(scroll->scrolledTime(), 3.0f * static_cast<float>(kFrame));
}

TEST_F(ScrollRectXTest, WithoutAPositiveGlideTimeReleasedContentStaysPut) {
    for (float maxTime : {0.0f, -1.0f}) {
        scroll->inertiaMaxTime = maxTime;
        content->SetAnchoredPosition({0, 300});
        Frames(1);
        Release(800.0f);
        Frames(3);
        EXPECT_EQ(scroll->velocity().y, 0.0f) << maxTime;
        EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300.0f) << maxTime;
    }
}

TEST_F(ScrollRectXTest, AFrameWithoutTimeDuringADragLeavesEverythingFinite) {
    content->SetAnchoredPosition({0, 300});
    Drag({400, 300}, {400, 380}, 3, false);
    Step(0.0);
    EXPECT_TRUE(std::isfinite(scroll->velocity().y));
    EXPECT_TRUE(std::isfinite(content->anchoredPosition().y));
    Step(kFrame);
    EXPECT_TRUE(std::isfinite(scroll->velocity().y));
}

struct OverDragCase {
    ScrollRect::MovementType type;
    float expected;  // content position after dragging one window length past the top
};

class ScrollRectXOverDragTest : public ScrollRectXTest, public ::testing::WithParamInterface<OverDragCase> {};

TEST_P(ScrollRectXOverDragTest, DraggingOneWindowPastTheStartMovesTheModelsFraction) {
    scroll->SetMovementType(GetParam().type);
    auto press = Pointer({400, 300});
    scroll->OnBeginDrag(press);
    auto move = Pointer({400, 0});  // 300 pixels down: the column's top goes one window below the view's
    scroll->OnDrag(move);
    EXPECT_NEAR(content->anchoredPosition().y, GetParam().expected, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(MovementTypes, ScrollRectXOverDragTest,
                         ::testing::Values(OverDragCase{ScrollRect::MovementType::Elastic,
                                                        -300.0f * (1.0f - 1.0f / 1.55f)},
                                           OverDragCase{ScrollRect::MovementType::Clamped, 0.0f},
                                           OverDragCase{ScrollRect::MovementType::Unrestricted, -300.0f}));

TEST_F(ScrollRectXTest, AFlickIntoTheEndInElasticModeHoversThereUntilTheTimerEndsThenSpringsBack) {
    content->SetAnchoredPosition({0, 690});  // 10 short of the end (700)
    Frames(1);
    Release(1000.0f);
    Frames(20);
    // The glide keeps pushing outward while the timer runs.
    EXPECT_GT(content->anchoredPosition().y, 700.0f);
    Frames(60);
    EXPECT_NEAR(content->anchoredPosition().y, 700.0f, 0.5f);
}

}  // namespace
}  // namespace slg
