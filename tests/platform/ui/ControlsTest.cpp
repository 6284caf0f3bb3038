// Controls and their events: UnityEvent listener rules, slider values, toggles, scrollbars, tints.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/events/EventSystem.h"

namespace slg::platform {
namespace {

// Checks controls in two ways: by calling their setters, and by feeding mouse input and running
// frames so that the event system delivers it. SetUp leaves an event system and a canvas that have
// already run one frame; each test then builds its control under that canvas and reads back
// values, events, anchors or tints. Fed input has no effect until a frame runs, so each Feed call
// is followed by a Step before the check. The plain event tests need no canvas and use their own
// fixture or none.
class ControlsTest : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        MakeEventSystem();
        canvas = MakeCanvas();
        // The input module takes charge during its first frame and handles input from the next, so
        // this frame has to pass before a test feeds a press.
        Step();
    }
    Canvas* canvas = nullptr;
};

TEST(UnityEventTest, ListenersMayChangeTheListWhileItRuns) {
    UnityEvent<int> event;
    std::vector<std::string> calls;
    int second = 0;
    int late = 0;
    // The first listener edits the list in the middle of the invoke. A removal takes effect at
    // once, so "second" never runs, while an addition waits for the next invoke, so "late" is
    // missing from the calls as well.
    event.AddListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.RemoveListener(second);                                     // not yet run: skipped
        late = event.AddListener([&](int) { calls.push_back("late"); });  // runs from the next invoke
    });
    second = event.AddListener([&](int) { calls.push_back("second"); });
    event.AddListener([&](int) { calls.push_back("third"); });
    event.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "third"}));
    // Three were added, one was removed and "late" was added: first, third and late remain.
    EXPECT_EQ(event.listenerCount(), 3);
    calls.clear();
    // The first listener adds a new "late" on each invoke, so only the front entry is compared
    // after the second one.
    event.RemoveListener(late);
    event.Invoke(8);
    EXPECT_EQ(calls.front(), "first 8");
    // A listener removing everything stops the rest of this invoke.
    UnityEvent<> stop;
    int after = 0;
    stop.AddListener([&] { stop.RemoveAllListeners(); });
    stop.AddListener([&] { ++after; });
    // The first invoke empties the list before the counter is reached, and the second finds
    // nothing to run, so the counter stays at 0.
    stop.Invoke();
    stop.Invoke();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(stop.listenerCount(), 0);
}

class PersistentCallTest : public test::UiFixture {};

TEST_F(PersistentCallTest, TemplateCallsRunFirstCanBeSwitchedOffAndCopyWithTheEvent) {
    SceneObject* panel = SceneObject::Create("panel");
    UnityEvent<> event;
    // A persistent call is data: a target, a method name, an argument and a state. This one
    // amounts to panel->SetActive(false) when the event is invoked.
    event.AddPersistentListener(
        {Ref<Object>(panel), "SetActive", Value(false), UnityEventCallState::RuntimeOnly});
    // Starts as true so that reading false later proves two things: the runtime listener ran, and
    // the panel was already inactive when it did.
    bool panelWasActiveForRuntimeListener = true;
    event.AddListener([&] { panelWasActiveForRuntimeListener = panel->activeSelf(); });
    event.Invoke();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(panelWasActiveForRuntimeListener);
    // The panel is switched on again first; if the call still ran while Off, the next invoke would
    // switch it back off.
    panel->SetActive(true);
    event.SetPersistentListenerState(0, UnityEventCallState::Off);
    event.Invoke();
    EXPECT_TRUE(panel->activeSelf());
    // Only index 0 exists, and an index past the end throws instead of being ignored.
    EXPECT_THROW(event.SetPersistentListenerState(1, UnityEventCallState::Off), std::out_of_range);

    // A copy takes the template calls, not the runtime listeners.
    UnityEvent<> copy = event;
    EXPECT_EQ(copy.GetPersistentEventCount(), 1);
    EXPECT_EQ(copy.listenerCount(), 0);
    // The data form round-trips.
    UnityEvent<> rebuilt;
    // The state was set to Off above, so the rebuilt event has to carry the changed state as well
    // as the method name and the target.
    rebuilt.SetSerializedCalls(event.SerializedCalls());
    EXPECT_EQ(rebuilt.GetPersistentMethodName(0), "SetActive");
    EXPECT_EQ(rebuilt.GetPersistentListenerState(0), UnityEventCallState::Off);
    EXPECT_EQ(rebuilt.GetPersistentTarget(0), panel);

    // Scripts see the button's own event (adding through it reaches the button) and its calls as data.
    auto* button = panel->AddComponent<Button>();
    int clicks = 0;
    const Value onClick = Reflect::Get(Value(button), "onClick");
    // The listener is a script function, which takes a list of values and returns one. If Get
    // handed back a detached copy of the event, the click below would not reach the counter.
    Reflect::Invoke(onClick, "AddListener",
                    std::vector<Value>{Value(Value::Function([&](const std::vector<Value>&) {
                        ++clicks;
                        return Value();
                    }))});
    button->onClick().Invoke();
    EXPECT_EQ(clicks, 1);
    // The serialized field holds persistent calls only, so the listener just added at run time
    // does not show up in it.
    EXPECT_TRUE(Reflect::Get(Value(button), "m_OnClick").AsList().empty());
}

// One row of the slider table: the range, whether values are whole, the value asked for and the
// value the slider should hold.
struct SliderCase {
    float min;
    float max;
    bool whole;
    float input;
    float expected;
};

TEST_F(ControlsTest, SliderClampsRoundsAndPlacesItsFill) {
    // All rows run on one slider, so from the second row on, each new minimum meets the previous
    // row's maximum. It lies below that maximum in this order; keep that in mind when adding rows.
    // With whole numbers a half goes to the even neighbour, so 2.5 becomes 2.
    const SliderCase cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2.0f, 1.0f},  {0, 1, false, -1.0f, 0.0f},
        {0, 10, true, 3.4f, 3.0f},   {0, 10, true, 3.6f, 4.0f},  {0, 10, true, 12.0f, 10.0f},
        {5, 15, false, 0.0f, 5.0f},  {-2, 2, true, -0.4f, 0.0f}, {0, 10, true, 2.5f, 2.0f},
    };
    RectTransform* root = MakeRect("slider", canvas->transform(), {200, 20});
    auto* slider = root->gameObject()->AddComponent<Slider>();
    RectTransform* area = MakeRect("Fill Area", root, {0, 0});
    // Stretching the area over the whole slider makes the fill's anchors fractions of the slider's
    // width.
    area->SetAnchorMin({0, 0});
    area->SetAnchorMax({1, 1});
    RectTransform* fill = MakeRect("Fill", area, {0, 0});
    slider->SetFillRect(fill);
    int events = 0;
    slider->onValueChanged().AddListener([&](float) { ++events; });
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.input);
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.input);
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
        // The fill ends at the value's share of the range. For 3.4 in 0..10 the value is 3 and the
        // anchor 0.3; for -0.4 in -2..2 the value is 0 and the anchor 0.5.
        EXPECT_FLOAT_EQ(fill->anchorMax().x, (c.expected - c.min) / (c.max - c.min));
    }
    // The rows above raised events of their own, so the count restarts before the two calls that
    // must stay silent: setting the same value again, and setting a new one without notifying.
    events = 0;
    slider->SetValue(slider->value());
    EXPECT_EQ(events, 0);
    slider->SetValueWithoutNotify(slider->value() + 1.0f);
    EXPECT_EQ(events, 0);
}

TEST_F(ControlsTest, PressingTheSliderTrackSetsTheValueFromThePointer) {
    RectTransform* root = MakeRect("slider", canvas->transform(), {200, 20});
    // The image gives the track something for the pointer's ray to hit; without it the press would
    // find no graphic here.
    root->gameObject()->AddComponent<Image>();
    auto* slider = root->gameObject()->AddComponent<Slider>();
    RectTransform* area = MakeRect("Handle Slide Area", root, {0, 0});
    area->SetAnchorMin({0, 0});
    area->SetAnchorMax({1, 1});
    // At value 0 this 20-wide handle is centred on x 300 and ends at 310, so the press at 350
    // lands on the track beside it.
    RectTransform* handle = MakeRect("Handle", area, {20, 0});
    slider->SetHandleRect(handle);
    slider->SetMaxValue(100.0f);
    slider->SetWholeNumbers(true);
    // The slider spans x 300..500 on screen; a press at 350 is a quarter along.
    Input::FeedMousePosition({350, 300});
    Input::FeedMouseButton(0, true);
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 25.0f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.25f);
    // Dragging (no threshold for sliders) follows the pointer, clamped at the end.
    Input::FeedMousePosition({354, 300});
    Step();
    // 354 is 54 units along a 200-unit track, a share of 0.27, hence 27.
    EXPECT_FLOAT_EQ(slider->value(), 27.0f);
    Input::FeedMousePosition({900, 300});
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
    // The button is let go before the value is set by code, so that the drag no longer drives the
    // slider.
    Input::FeedMouseButton(0, false);
    Step();
    slider->SetDirection(Slider::Direction::RightToLeft);
    slider->SetValue(25.0f);
    // From right to left the share is measured from the other end: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.75f);
}

TEST_F(ControlsTest, ScrollbarSnapsToStepsAndSizesItsHandle) {
    RectTransform* root = MakeRect("bar", canvas->transform(), {20, 200});
    auto* bar = root->gameObject()->AddComponent<Scrollbar>();
    RectTransform* area = MakeRect("Sliding Area", root, {0, 0});
    area->SetAnchorMin({0, 0});
    area->SetAnchorMax({1, 1});
    RectTransform* handle = MakeRect("Handle", area, {0, 0});
    bar->SetHandleRect(handle);
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    bar->SetSize(0.25f);
    bar->SetValue(0.5f);
    // The handle covers a quarter of the track, and the value moves it over the remaining three
    // quarters: it starts at 0.5 * (1 - 0.25) = 0.375 and ends 0.25 further on.
    EXPECT_FLOAT_EQ(handle->anchorMin().y, 0.375f);
    EXPECT_FLOAT_EQ(handle->anchorMax().y, 0.625f);
    // Five steps give the stops 0, 0.25, 0.5, 0.75 and 1. A value of 0.3 is nearest to 0.25, and
    // 1.7 is clamped to 1.
    bar->SetNumberOfSteps(5);
    bar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    bar->SetValue(1.7f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    bar->SetNumberOfSteps(0);
    bar->SetValue(0.0f);
    // Holding the pointer above the handle pages the value up by the handle's size: once on the press
    // and once at the end of every frame, until the handle reaches the pointer.
    root->gameObject()->AddComponent<Image>();
    // The bar spans y 200..400, so 390 is 0.95 of the way up, well above the handle, which covers
    // the lowest quarter at value 0.
    Input::FeedMousePosition({400, 390});
    Input::FeedMouseButton(0, true);
    Step();
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    Step();
    EXPECT_FLOAT_EQ(bar->value(), 0.75f);
    Step();
    // At value 1 the handle covers 0.75..1 of the track and so the pointer at 0.95, which is why
    // the next frame changes nothing.
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    Step();
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    Input::FeedMouseButton(0, false);
    Step();
    // With the button up, a value set by code has to survive a frame; paging that was still
    // running would raise it again.
    bar->SetValue(0.0f);
    Step();
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
}

TEST_F(ControlsTest, TogglesInAGroupKeepOneOn) {
    SceneObject* groupObject = SceneObject::Create("group");
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    // The toggles are centred at x 300, 400 and 500 on screen, so the clicks at 400 below all land
    // on the middle one.
    for (int i = 0; i < 3; ++i) {
        RectTransform* rect =
            MakeRect("toggle", canvas->transform(), {50, 50}, {-100.0f + 100.0f * static_cast<float>(i), 0});
        rect->gameObject()->AddComponent<Image>();
        auto* t = rect->gameObject()->AddComponent<Toggle>();
        t->SetGroup(group);
        // The index is captured by value because it changes with the loop, the counters by
        // reference because the test reads them afterwards.
        t->onValueChanged().AddListener([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
        toggles.push_back(t);
    }
    // No toggle has been switched on by the test, so the group has to pick one itself, and it
    // takes the first.
    group->EnsureValidState();
    EXPECT_TRUE(toggles[0]->isOn());
    Click({400, 300});
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[1]});
    // The only toggle on cannot be switched off while the group forbids it.
    Click({400, 300});
    EXPECT_TRUE(toggles[1]->isOn());
    group->SetAllowSwitchOff(true);
    Click({400, 300});
    EXPECT_FALSE(group->AnyTogglesOn());
    // Toggle 0 changed at least twice: when it came on, and when toggle 1 took its place.
    EXPECT_GE(changes[0], 2);
}

TEST_F(ControlsTest, ButtonTintFadesOverItsDurationOnTheManualClock) {
    RectTransform* rect = MakeRect("button", canvas->transform(), {100, 40});
    auto* image = rect->gameObject()->AddComponent<Image>();
    auto* button = rect->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(image);
    ColorBlock colors;
    // Black makes the arithmetic easy: the red channel is the highlight's red times the part of
    // the fade still to go.
    colors.pressedColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    colors.fadeDuration = 0.5f;
    button->SetColors(colors);
    Input::FeedMousePosition({400, 300});
    Step(0.1);
    Step(1.0);  // the highlight fade is over
    Input::FeedMouseButton(0, true);
    Step(0.1);  // the fade starts during this frame with this frame's time
    // From the highlight tint towards black, a fifth of the way per 0.1 s.
    const float highlight = colors.highlightedColor.r;
    EXPECT_NEAR(image->canvasRenderer()->GetColor().r, highlight * (1.0f - 0.1f / 0.5f), 0.005f);
    Step(0.1);
    EXPECT_NEAR(image->canvasRenderer()->GetColor().r, highlight * (1.0f - 0.2f / 0.5f), 0.005f);
    // 0.2 s of the fade have passed, and 0.5 s more carry it beyond its 0.5 s length, so the tint
    // must rest exactly on black.
    Step(0.5);
    EXPECT_NEAR(image->canvasRenderer()->GetColor().r, 0.0f, 1e-4f);
    // Disabled shows the disabled colour at once.
    button->SetInteractable(false);
    // This frame is longer than the 0.5 s fade, so the colour compared here is the final one.
    Step(0.6);
    EXPECT_TRUE(image->canvasRenderer()->GetColor() == colors.disabledColor);
}

}  // namespace
}  // namespace slg::platform
