// Button behaviours on a real canvas and the manual clock: hold-repeat timelines, click rate limits,
// server-answer gating, the press bounce, touch zones and button drags.
#include <gtest/gtest.h>

#include <Game.pb.h>

#include <vector>

#include "WidgetFixture.h"
#include "luahost/NoticeMsg.h"
#include "platform/base/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/BtnEffect.h"
#include "ui/BtnStateControl.h"
#include "ui/BtnTouchArea.h"
#include "ui/ButtonBehaviourExtro1.h"
#include "ui/ButtonDrag.h"
#include "ui/LimitBtnFreq.h"
#include "ui/RepeatButton.h"

namespace slg {
namespace {

using namespace platform;

// Drives real button components through simulated input and a stepped clock, then reads their
// state. A test feeds a pointer position or button state, steps a frame so that the components see
// it, and holds for a number of frames to pass time. Press and Release each use up one frame
// themselves, which the timing checks allow for.
class ButtonsTest : public test::WidgetFixture {
  protected:
    // A button of `size` at the screen's centre (400, 300).
    SceneObject* MakeButtonObject(Vector2 size = {100, 60}) {
        RectTransform* rect = MakeRect("Button", canvas->transform(), size);
        rect->gameObject()->AddComponent<Image>();
        return rect->gameObject();
    }
    void Press(Vector2 at = {400, 300}) {
        Input::FeedMousePosition(at);
        Input::FeedMouseButton(0, true);
        Step(kFrame);
    }
    void Release() {
        Input::FeedMouseButton(0, false);
        Step(kFrame);
    }
    // Runs frames for `seconds`.
    void Hold(double seconds) {
        // Adding 0.5 rounds to the nearest frame: a quotient of 29.9999 gives 30 frames, where
        // plain truncation would give 29.
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        Frames(frames);
    }
};

// Records the events of a RepeatButton with the time of each. The listeners capture this, so the
// object must stay in place for as long as the button can fire.
struct Timeline {
    std::vector<std::pair<std::string, float>> events;
    void Watch(RepeatButton& b) {
        b.onClickDown().AddListener([this] { events.push_back({"down", Time::time()}); });
        b.onPress().AddListener([this] { events.push_back({"press", Time::time()}); });
        b.onRelease().AddListener([this] { events.push_back({"release", Time::time()}); });
        b.onClick().AddListener([this] { events.push_back({"click", Time::time()}); });
    }
    // Drops the times, so a test can compare the order exactly and check the times separately with
    // a tolerance.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& [name, t] : events) out.push_back(name);
        return out;
    }
};

TEST_F(ButtonsTest, RepeatButtonRepeatsAfterThreeSecondsThenEveryTenthAndSwallowsTheClick) {
    auto* repeat = MakeButtonObject()->AddComponent<RepeatButton>();
    Timeline timeline;
    timeline.Watch(*repeat);
    Press();
    // Read after the press frame, so the repeat times count from the frame in which the button
    // went down.
    const float pressedAt = Time::time();
    // 3.35 s leaves room for repeats at 3.0, 3.1, 3.2 and 3.3 but ends before 3.4, hence four
    // "press" entries and no click after the release.
    Hold(3.35);
    Release();
    EXPECT_EQ(timeline.Names(),
              (std::vector<std::string>{"down", "press", "press", "press", "press", "release"}));
    const float expected[] = {3.0f, 3.1f, 3.2f, 3.3f};
    // events[0] is "down", so the four repeats sit at 1 to 4.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(timeline.events[1 + i].second - pressedAt, expected[i], 0.02f) << i;

    timeline.events.clear();
    Press();
    // Half a second is far below the three-second threshold, so nothing repeats and the click
    // survives.
    Hold(0.5);
    Release();
    EXPECT_EQ(timeline.Names(), (std::vector<std::string>{"down", "release", "click"}));
}

TEST_F(ButtonsTest, RepeatButtonWithInvokeOnceRepeatsOncePerPress) {
    auto* repeat = MakeButtonObject()->AddComponent<RepeatButton>();
    repeat->invokeOnce = true;
    Timeline timeline;
    timeline.Watch(*repeat);
    Press();
    // Long enough for about ten repeats at the normal pace, yet one is expected, and even that one
    // swallows the click.
    Hold(4.0);
    Release();
    EXPECT_EQ(timeline.Names(), (std::vector<std::string>{"down", "press", "release"}));
}

TEST_F(ButtonsTest, LimitBtnFreqMutesTemplateHandlersForItsTimeAndKeepsSwitchedOffOnesOff) {
    SceneObject* object = MakeButtonObject();
    auto* button = object->AddComponent<Button>();
    SceneObject* shown = SceneObject::Create("Shown");
    SceneObject* neverShown = SceneObject::Create("NeverShown");
    // Both targets start inactive, so becoming active proves that their handler ran.
    shown->SetActive(false);
    neverShown->SetActive(false);
    button->onClick().AddPersistentListener(
        {shown, "SetActive", Value(true), UnityEventCallState::RuntimeOnly});
    button->onClick().AddPersistentListener({neverShown, "SetActive", Value(true), UnityEventCallState::Off});
    object->AddComponent<LimitBtnFreq>();
    int scriptCalls = 0;
    button->onClick().AddListener([&] { ++scriptCalls; });

    button->onClick().Invoke();
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(scriptCalls, 1);
    // Switched off again so that the next Invoke can show whether the handler is muted.
    shown->SetActive(false);
    Hold(0.5);
    button->onClick().Invoke();  // muted: only the run-time listener
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_EQ(scriptCalls, 2);
    // 0.5 + 0.6 puts this call about 1.1 s after the first but only 0.6 s after the second, so the
    // muted call must not have started a full new wait.
    Hold(0.6);
    button->onClick().Invoke();
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(scriptCalls, 3);
    EXPECT_FALSE(neverShown->activeSelf());
    // Index 1 is the handler added as Off. Ending the mute has to restore the state each handler
    // had, not switch them all on.
    EXPECT_EQ(button->onClick().GetPersistentListenerState(1), UnityEventCallState::Off);
}

TEST_F(ButtonsTest, BtnStateControlWaitsForTheAnswerOrTheTimeout) {
    SceneObject* object = MakeButtonObject();
    auto* button = object->AddComponent<Button>();
    auto* collider = object->AddComponent<BoxCollider>();
    // Three different values make it visible that only z changes while the gate is closed.
    collider->SetCenter({1, 2, 3});
    auto* gate = object->AddComponent<BtnStateControl>();
    Frames(1);
    constexpr int kCode = 4242;
    gate->StartBtnStateControl(kCode);
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(collider->center(), Vector3(1, 2, -99));
    // Still closed at 1.95 s and open at 2.05 s, which brackets the time-out without depending on
    // an exact frame.
    Hold(1.95);
    EXPECT_FALSE(button->interactable());
    Hold(0.1);
    EXPECT_TRUE(button->interactable());
    EXPECT_EQ(collider->center(), Vector3(1, 2, 3));

    gate->StartBtnStateControl(kCode);
    // 0.3 s is well short of the time-out, so only the notice can reopen the button. It is checked
    // without another frame, so the reopening must happen inside Emit.
    Hold(0.3);
    EXPECT_FALSE(button->interactable());
    NoticeMsg::Emit(kCode, Game::CMDResult());
    EXPECT_TRUE(button->interactable());
    Object::Destroy(object);
    // The emit after this frame must not reach a handler that still refers to the destroyed
    // components.
    Frames(1);
    NoticeMsg::Emit(kCode, Game::CMDResult());  // nothing left listening
}

TEST_F(ButtonsTest, ButtonBehaviourExtro1GreysShrinksAndBouncesBack) {
    SceneObject* object = MakeButtonObject();
    RectTransform* iconRect = MakeRect("Icon", object->transform(), {20, 20});
    auto* icon = iconRect->gameObject()->AddComponent<Image>();
    // Inactive while the component is added, so it first becomes active with its transition
    // already set to None and the icon child in place.
    object->SetActive(false);
    auto* button = object->AddComponent<ButtonBehaviourExtro1>();
    button->SetTransition(Transition::None);
    object->SetActive(true);
    Frames(1);
    ASSERT_EQ(button->scale_fade, 3);
    Press();
    Hold(0.1);
    // The grey is 200/255, about 0.784, and it must reach the child icon as well as the button's
    // own image.
    EXPECT_NEAR(object->GetComponent<Image>()->color().r, 200.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(icon->color().g, 200.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(object->transform()->localScale().x, 0.85f, 1e-4f);
    // Sliding off brings the colour back at once, but the shrink to 0.85 stays while the mouse
    // button is held.
    Input::FeedMousePosition({10, 10});  // slide off
    Step(kFrame);
    EXPECT_FLOAT_EQ(icon->color().r, 1.0f);
    EXPECT_NEAR(object->transform()->localScale().x, 0.85f, 1e-4f);
    // The pointer returns before the release, so that the release lands on the button and starts
    // the bounce.
    Input::FeedMousePosition({400, 300});
    Step(kFrame);
    Release();
    float largest = 0.0f;
    // Samples the scale frame by frame to catch the overshoot. The peak of 1.1 can fall between
    // two frames, hence the tolerance of 0.03, while the final scale must be exactly 1.
    for (int i = 0; i < 12; ++i) {
        Step(kFrame);
        largest = std::max(largest, object->transform()->localScale().x);
    }
    EXPECT_NEAR(largest, 1.1f, 0.03f);
    EXPECT_FLOAT_EQ(object->transform()->localScale().x, 1.0f);
    EXPECT_FALSE(button->releaseRunning());
}

TEST_F(ButtonsTest, BtnEffectPressesAndPunchesBack) {
    SceneObject* object = MakeButtonObject();
    object->AddComponent<Button>();
    object->AddComponent<BtnEffect>();
    Frames(1);
    Press();
    EXPECT_EQ(object->transform()->localScale(), Vector3(0.9f, 0.9f, 1.0f));
    Release();
    // 0.3 s is enough for the punch to end, and it has to settle on exactly one.
    Hold(0.3);
    EXPECT_EQ(object->transform()->localScale(), Vector3::one);
}

TEST_F(ButtonsTest, BtnTouchAreaWidensTheHitZoneAndForwardsTheClickOnce) {
    SceneObject* object = MakeButtonObject({40, 40});
    auto* button = object->AddComponent<Button>();
    auto* area = object->AddComponent<BtnTouchArea>();  // the authored defaults: 3 wide, height 0.01
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    Frames(2);
    ASSERT_NE(area->touchRect(), nullptr);
    EXPECT_FLOAT_EQ(area->ClickAreaYScale, 3.0f);
    const auto corners = area->touchRect()->GetWorldCorners();
    // 40 x 3 = 120 in both directions, centred on 400, so the zone runs from 340 to 460 across.
    EXPECT_NEAR(corners[2].x - corners[0].x, 120.0f, 1e-3f);
    EXPECT_NEAR(corners[2].y - corners[0].y, 120.0f, 1e-3f);
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2, 400.0f, 1e-3f);

    int once = 0;
    area->ReSet(object->transform()->localPosition(), {40, 40}, nullptr, [&] { ++once; });
    for (int tap = 0; tap < 2; ++tap) {
        // 445 is 45 right of the centre: past the button's half width of 20, within the zone's 60.
        Press({445, 300});  // outside the 40-wide button, inside the zone
        Release();
    }
    // Two taps give two clicks, so forwarding does not double them, while the callback passed to
    // ReSet runs for the first tap only.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(once, 1);
}

TEST_F(ButtonsTest, ButtonDragFollowsThePointerOverEmptySpaceAndReportsTheDrop) {
    SceneObject* object = MakeButtonObject({80, 80});
    auto* drag = object->AddComponent<ButtonDrag>();
    // 300 left of the centre puts the slot around (100, 300), where the pointer is released later.
    RectTransform* target = MakeRect("Slot", canvas->transform(), {100, 100}, {-300, 0});
    target->gameObject()->AddComponent<Image>();
    // The ghost gets no Image, so it offers no graphic of its own to be found under the pointer at
    // the drop.
    RectTransform* ghost = MakeRect("Ghost", canvas->transform(), {30, 30});
    SceneObject* droppedOn = nullptr;
    // The first callback supplies the transform that follows the pointer; the second receives the
    // object under it at the drop.
    drag->InitButtonDrag([&](SceneObject*) -> Transform* { return ghost; },
                         [&](SceneObject*, SceneObject* under) { droppedOn = under; });
    Frames(1);
    // The mouse button is still down after this call; the drop happens at Release below.
    Drag({400, 300}, {600, 500}, 5, false);
    // 600 x 500 on an 800 x 600 screen: (200, 200) from the centre, times 720 / 600.
    EXPECT_NEAR(ghost->localPosition().x, 240.0f, 1e-3f);
    EXPECT_NEAR(ghost->localPosition().y, 240.0f, 1e-3f);
    Input::FeedMousePosition({100, 300});
    Step(kFrame);
    Release();
    EXPECT_EQ(droppedOn, target->gameObject());
    Frames(1);
    EXPECT_EQ(drag->dragged(), nullptr);
}

}  // namespace
}  // namespace slg
