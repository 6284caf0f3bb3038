// The scroll rect dragged through the input module on the manual clock: clamping, elastic overscroll and
// spring-back, inertia, the wheel and scrollbars.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/events/EventSystem.h"

namespace slg::platform {
namespace {

class ScrollRectTest : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        MakeEventSystem();
        Canvas* canvas = MakeCanvas();
        // A 200 x 100 view at the screen's centre (x 300..500, y 250..350) over a 200 x 400 column.
        RectTransform* view = MakeRect("Scroll View", canvas->transform(), {200, 100});
        view->gameObject()->AddComponent<Image>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = MakeRect("Content", view, {0, 400});
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1.0f});
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        Step(kFrame);
    }

    // Drags from (400, 300) by `dy` pixels in `steps` frames and lets go.
    void Drag(float dy, int steps, bool release = true) {
        Input::FeedMousePosition({400, 300});
        Input::FeedMouseButton(0, true);
        Step(kFrame);
        for (int i = 1; i <= steps; ++i) {
            Input::FeedMousePosition({400, 300 + dy * static_cast<float>(i) / static_cast<float>(steps)});
            Step(kFrame);
        }
        if (release) {
            Input::FeedMouseButton(0, false);
            Step(kFrame);
        }
    }

    static constexpr double kFrame = 1.0 / 60.0;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, ClampedContentStopsAtItsEdges) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetInertia(false);
    // The drag starts once the pointer passed the 10-pixel threshold, from where it is then: the
    // first 15-pixel step does not move the content.
    Drag(150.0f, 10);
    EXPECT_NEAR(content->anchoredPosition().y, 135.0f, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), (300.0f - 135.0f) / 300.0f, 0.01f);
    Drag(400.0f, 10);
    EXPECT_NEAR(content->anchoredPosition().y, 300.0f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    Drag(-900.0f, 10);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(ScrollRectTest, ElasticContentStretchesPastTheEdgeAndSpringsBack) {
    scroll->SetInertia(false);
    Drag(-100.0f, 10, false);  // pulling the top down, past the start (90 pixels after the threshold)
    const float stretched = content->anchoredPosition().y;
    // Resistance: the pointer's 90 pixels move the content far less.
    EXPECT_LT(stretched, 0.0f);
    EXPECT_GT(stretched, -90.0f);
    EXPECT_NEAR(stretched, -ScrollRect::RubberDelta(90.0f, 100.0f), 0.01f);
    Input::FeedMouseButton(0, false);
    float previous = stretched;
    for (int i = 0; i < 30; ++i) {
        Step(kFrame);
        const float y = content->anchoredPosition().y;
        EXPECT_GE(y, previous - 1e-3f) << i;  // heading back, never past
        EXPECT_LE(y, 0.0f);
        previous = y;
    }
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
    for (int i = 0; i < 60; ++i) Step(kFrame);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.01f);
    EXPECT_TRUE(scroll->velocity() == Vector2::zero);
}

TEST_F(ScrollRectTest, InertiaCarriesAFlickAndDecelerates) {
    scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    Drag(60.0f, 3);  // a quick flick up
    const float released = content->anchoredPosition().y;
    const float speed = scroll->velocity().y;
    EXPECT_GT(speed, 100.0f);
    Step(kFrame);
    const float next = content->anchoredPosition().y;
    EXPECT_GT(next, released);
    for (int i = 0; i < 30; ++i) Step(kFrame);
    EXPECT_LT(scroll->velocity().y, speed);
    EXPECT_GT(scroll->velocity().y, 0.0f);
    // After one second the speed has fallen by the deceleration rate.
    for (int i = 0; i < 29; ++i) Step(kFrame);
    EXPECT_NEAR(scroll->velocity().y / speed, 0.135f, 0.05f);
    scroll->StopMovement();
    const float stopped = content->anchoredPosition().y;
    Step(kFrame);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, stopped);
}

TEST_F(ScrollRectTest, TheWheelAndAScrollbarMoveTheContent) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetScrollSensitivity(30.0f);
    Input::FeedMousePosition({400, 300});
    Input::FeedScroll(-2.0f);  // wheel down: content up
    Step(kFrame);
    EXPECT_NEAR(content->anchoredPosition().y, 60.0f, 1e-3f);

    RectTransform* barRect = MakeRect("Scrollbar", scroll->transform(), {20, 100});
    auto* bar = barRect->gameObject()->AddComponent<Scrollbar>();
    RectTransform* area = MakeRect("Sliding Area", barRect, {0, 0});
    area->SetAnchorMin({0, 0});
    area->SetAnchorMax({1, 1});
    bar->SetHandleRect(MakeRect("Handle", area, {0, 0}));
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    scroll->SetVerticalScrollbar(bar);
    Step(kFrame);
    // The bar shows the view's share of the content and where it is.
    EXPECT_NEAR(bar->size(), 0.25f, 1e-3f);
    EXPECT_NEAR(bar->value(), scroll->verticalNormalizedPosition(), 1e-4f);
    bar->SetValue(0.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 300.0f, 1e-2f);
    std::vector<Vector2> changes;
    scroll->onValueChanged().AddListener([&](Vector2 p) { changes.push_back(p); });
    scroll->SetVerticalNormalizedPosition(1.0f);
    Step(kFrame);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back().y, 1.0f, 1e-4f);
    EXPECT_NEAR(bar->value(), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace slg::platform
