// The standard scroll rect's model points: clamped content is read where it is, Permanent bars follow
// their axis, no change event on the first frame, auto-hiding bars widen the viewport (and the driven
// properties say so), and derived scroll rects can refuse moves.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/StandaloneInputModule.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace slg::platform {
namespace {

// Moves only while allowed.
class GatedScrollRect : public ScrollRect {
  public:
    bool allowMoves = true;
    // Refused moves are dropped, not stored, so the content keeps its old position. This works
    // only for moves that the scroll rect sends through this virtual method.
    void SetContentAnchoredPosition(Vector2 position) override {
        if (allowMoves) ScrollRect::SetContentAnchoredPosition(position);
    }
};

class ScrollRectModelTest : public test::UiFixture {
  protected:
    // The base fixture must be ready before objects are made. The event system and its input
    // module turn the fed mouse state into the drag used by the last test.
    void SetUp() override {
        UiFixture::SetUp();
        SceneObject* es = SceneObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
        canvas = MakeCanvas();
    }
    void TearDown() override {
        // Input is static and outlives the fixture. The refusal test ends with the button still
        // held, which would leak into the next test without this reset.
        Input::Reset();
        UiFixture::TearDown();
    }

    // A 200 x 100 view with a viewport child filling it and a content column of `height`.
    template <typename S = ScrollRect>
    S* MakeScroll(float height) {
        view = MakeRect("Scroll View", canvas->transform(), {200, 100});
        view->gameObject()->AddComponent<Image>();
        viewport = MakeRect("Viewport", view, {0, 0});
        // Anchors at opposite corners with a zero size delta make the viewport exactly as large as
        // the view, so a bar that takes room shows up as a negative size delta.
        viewport->SetAnchorMin({0, 0});
        viewport->SetAnchorMax({1, 1});
        content = MakeRect("Content", viewport, {0, height});
        // The content hangs from the viewport's top edge and takes its width. With the pivot at
        // its top, anchored y 0 means scrolled to the start and a larger y moves it up; a height
        // of 400 under a view of 100 leaves 300 hidden.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1.0f});
        auto* scroll = view->gameObject()->AddComponent<S>();
        scroll->SetViewport(viewport);
        scroll->SetContent(content);
        return scroll;
    }

    // The bar becomes a child of `view`, so MakeScroll has to run first. The handle sits in a
    // sliding area that fills the bar.
    Scrollbar* MakeBar(const std::string& name, Vector2 size) {
        RectTransform* rect = MakeRect(name, view, size);
        auto* bar = rect->gameObject()->AddComponent<Scrollbar>();
        RectTransform* area = MakeRect("Sliding Area", rect, {0, 0});
        area->SetAnchorMin({0, 0});
        area->SetAnchorMax({1, 1});
        bar->SetHandleRect(MakeRect("Handle", area, {0, 0}));
        return bar;
    }

    static constexpr double kFrame = 1.0 / 60.0;
    Canvas* canvas = nullptr;
    RectTransform* view = nullptr;
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectModelTest, ClampedContentPastItsEndIsReadWhereItIsAndTheFrameBringsItBack) {
    ScrollRect* scroll = MakeScroll(400);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Step(kFrame);
    content->SetAnchoredPosition({0, -50});  // 50 past the top
    // Read where it is, without pulling the bounds back inside: (view min - content min) / hidden.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f + 50.0f / 300.0f, 1e-4f);
    // The frame applies the clamp: the content's top returns to the view's top, y goes from -50 to
    // 0 and the position reads 1 again.
    Step(kFrame);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(ScrollRectModelTest, PermanentBarsAreShownExactlyWhenTheirAxisScrolls) {
    ScrollRect* scroll = MakeScroll(50);  // shorter than the view: no scrolling needed
    Scrollbar* vertical = MakeBar("V", {20, 100});
    Scrollbar* horizontal = MakeBar("H", {200, 20});
    scroll->SetVerticalScrollbar(vertical);
    scroll->SetHorizontalScrollbar(horizontal);
    scroll->SetHorizontal(false);
    // Switched on by hand, so that the inactive state checked below has to come from the frame's
    // own update.
    horizontal->gameObject()->SetActive(true);
    Step(kFrame);
    // The content is 50 high in a view of 100, yet the bar stays: a Permanent bar follows the axis
    // switch and not the need to scroll.
    EXPECT_TRUE(vertical->gameObject()->activeSelf());
    EXPECT_FALSE(horizontal->gameObject()->activeSelf());
    // AutoHide does look at the need, and 50 fits into 100, so the same bar now goes.
    scroll->SetVerticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHide);
    Step(kFrame);
    EXPECT_FALSE(vertical->gameObject()->activeSelf());
}

TEST_F(ScrollRectModelTest, TheFirstFrameRaisesNoChangeAndAMoveRaisesOneAFrame) {
    ScrollRect* scroll = MakeScroll(400);
    std::vector<Vector2> changes;
    scroll->onValueChanged().AddListener([&](Vector2 p) { changes.push_back(p); });
    Step(kFrame);
    Step(kFrame);
    EXPECT_TRUE(changes.empty());
    scroll->SetVerticalNormalizedPosition(0.5f);
    // Two moves within one frame must give one event, and it carries the last position, 0.25, not
    // 0.5.
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_TRUE(changes.empty());  // the handlers and setters never raise it themselves
    Step(kFrame);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0].y, 0.25f, 1e-4f);
}

TEST_F(ScrollRectModelTest, AnAutoHidingBarWidensTheViewportWhenItIsNotNeeded) {
    ScrollRect* scroll = MakeScroll(400);
    scroll->SetHorizontal(false);
    Scrollbar* vertical = MakeBar("V", {20, 100});
    scroll->SetVerticalScrollbar(vertical);
    scroll->SetVerticalScrollbarSpacing(-3);
    scroll->SetVerticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    Step(kFrame);
    Step(kFrame);
    // The bar takes its width plus the spacing: 20 + (-3) = 17, so the viewport's size delta is
    // -17.
    EXPECT_NEAR(viewport->sizeDelta().x, -(20.0f - 3.0f), 1e-4f);
    EXPECT_TRUE(HasAny(scroll->tracker().DrivenOn(viewport), DrivenTransformProperties::SizeDeltaX));
    EXPECT_TRUE(vertical->gameObject()->activeSelf());

    // At 60 the content fits the 100 high view, so the bar hides and the viewport gets its 17
    // pixels back.
    content->SetSizeDelta({0, 60});
    LayoutRebuilder::MarkLayoutForRebuild(view);
    Step(kFrame);
    Step(kFrame);
    EXPECT_NEAR(viewport->sizeDelta().x, 0.0f, 1e-4f);
    EXPECT_FALSE(vertical->gameObject()->activeSelf());
}

TEST_F(ScrollRectModelTest, ADerivedScrollRectCanRefuseMoves) {
    auto* scroll = MakeScroll<GatedScrollRect>(400);
    // Without clamping or a spring nothing else could hold the content at 0, so an unmoved content
    // proves the refusal.
    scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    Step(kFrame);
    scroll->allowMoves = false;
    Input::FeedMousePosition({400, 300});
    Input::FeedMouseButton(0, true);
    Step(kFrame);
    // The pointer climbs from 300 to 400 in steps of 20, far enough to start a drag.
    for (int i = 1; i <= 5; ++i) {
        Input::FeedMousePosition({400, 300.0f + 20.0f * i});
        Step(kFrame);
    }
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f);
    scroll->allowMoves = true;
    // This is only 20 above the last pointer position. A result over 50 shows that the drag is
    // measured from where it began and not from the previous frame, so the refused distance is
    // caught up at once.
    Input::FeedMousePosition({400, 420});
    Step(kFrame);
    EXPECT_GT(content->anchoredPosition().y, 50.0f);
}

}  // namespace
}  // namespace slg::platform
