// The event system driven through Input: ray-cast order and blocking, clicks, drags and handler order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/ExecuteEvents.h"

namespace slg::platform {
namespace {

// Writes down every pointer event it receives, with its object's name.
class EventRecorder : public MonoBehaviour,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IInitializePotentialDragHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IDropHandler,
                      public IScrollHandler {
  public:
    // Must be set right after the component is added, because Note writes through it without
    // checking for null. The recorder does not own the list, and several recorders can share one,
    // which puts their events in a single order.
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) { log->push_back(std::string(what) + ":" + name()); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    // Keeps the count from the latest click only, so a test reads it after each release.
    void OnPointerClick(PointerEventData& e) override {
        Note("click");
        clickCount = e.clickCount;
    }
    void OnInitializePotentialDrag(PointerEventData&) override { Note("init"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData& e) override {
        Note("drag");
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
    void OnScroll(PointerEventData&) override { Note("scroll"); }
    int clickCount = 0;
    Vector2 lastDelta;
};

class EventSystemTest : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        eventSystem = MakeEventSystem();
        Step();  // the module takes charge on the first frame and processes from the next
    }

    // The position is an offset from the parent's centre; for a child of the canvas, {150, 0}
    // means x 550 on screen.
    Image* MakeImage(const std::string& name, Transform* parent, Vector2 size, Vector2 position = {}) {
        RectTransform* rect = MakeRect(name, parent, size, position);
        return rect->gameObject()->AddComponent<Image>();
    }

    // Casts a ray directly, without a frame and without sending any event, so that tests can ask
    // about one point after another. Hits come back front to back; the first is the one that would
    // receive the pointer, and null means nothing was hit.
    SceneObject* TopHit(Vector2 point) {
        PointerEventData data(eventSystem);
        data.position = point;
        std::vector<RaycastResult> results;
        eventSystem->RaycastAll(data, results);
        return results.empty() ? nullptr : results.front().gameObject.get();
    }

    EventSystem* eventSystem = nullptr;
    // Outlives the scene: shutting the event system down still sends exits to the recorders.
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, RaycastsFindTheTopmostGraphicAndRespectBlocking) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Image* back = MakeImage("back", low->transform(), {300, 300});
    Image* front = MakeImage("front", low->transform(), {100, 100});  // a later sibling draws on top
    // The popup covers x 525..575 and "back" covers 250..550, so they overlap at 550, while at 520
    // only "back" lies under the pointer.
    Image* popup = MakeImage("popup", high->transform(), {50, 50}, {150, 0});
    const Vector2 centre(400, 300);
    EXPECT_EQ(TopHit(centre), front->gameObject());
    EXPECT_EQ(TopHit({550, 300}), popup->gameObject());  // the higher sorting order wins
    EXPECT_EQ(TopHit({520, 300}), back->gameObject());
    EXPECT_EQ(TopHit({10, 10}), nullptr);

    // A graphic that is no raycast target is skipped, not treated as a wall: the hit goes to
    // whatever lies behind it. An inactive object behaves the same way.
    front->SetRaycastTarget(false);
    EXPECT_EQ(TopHit(centre), back->gameObject());
    front->SetRaycastTarget(true);
    front->gameObject()->SetActive(false);
    EXPECT_EQ(TopHit(centre), back->gameObject());
    front->gameObject()->SetActive(true);

    // A group that stops blocking lets the pointer through to what lies beneath.
    auto* group = front->gameObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(TopHit(centre), back->gameObject());
    group->SetBlocksRaycasts(true);
    EXPECT_EQ(TopHit(centre), front->gameObject());

    // The high canvas's popup reaches only as far as its sorting; lowering it below puts it beneath.
    high->SetSortingOrder(-1);
    // Moving the popup to the centre puts all three images under one point, so only the canvases'
    // sorting decides the hit.
    popup->rectTransform()->SetAnchoredPosition({0, 0});
    EXPECT_EQ(TopHit(centre), front->gameObject());
    high->SetSortingOrder(5);
    EXPECT_EQ(TopHit(centre), popup->gameObject());
}

TEST_F(EventSystemTest, MasksClipRaycastsToTheirRectangles) {
    Canvas* canvas = MakeCanvas();
    RectTransform* viewport = MakeRect("viewport", canvas->transform(), {100, 100});
    // The viewport spans x 350..450, and 20 units of padding on the right leave 350..430 open.
    viewport->gameObject()->AddComponent<RectMask2D>()->SetPadding({0, 0, 20, 0});
    // The item is 300 wide and reaches from 250 to 550, so without the mask both misses below
    // would hit it.
    Image* inside = MakeImage("item", viewport, {300, 50});
    EXPECT_EQ(TopHit({400, 300}), inside->gameObject());
    EXPECT_EQ(TopHit({440, 300}), nullptr);  // cut by the right padding
    EXPECT_EQ(TopHit({500, 300}), nullptr);
    RectTransform* panel = MakeRect("panel", canvas->transform(), {60, 60});
    panel->gameObject()->AddComponent<Image>();
    // Mask clips children to the panel, x 370..430. The child runs from 300 to 500, so 420 hits it
    // and 440 does not; the item from above is cut off at 440 too, which leaves nothing there.
    panel->gameObject()->AddComponent<Mask>();
    Image* child = MakeImage("child", panel, {200, 20});
    EXPECT_EQ(TopHit({420, 300}), child->gameObject());
    EXPECT_EQ(TopHit({440, 300}), nullptr);
}

TEST_F(EventSystemTest, AClickThroughTheInputModuleFiresOnClickOnce) {
    Canvas* canvas = MakeCanvas();
    Image* image = MakeImage("button", canvas->transform(), {120, 40});
    auto* button = image->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(image);
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    // A press alone only changes the button's state; the click belongs to the release.
    Press({400, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    Release();
    EXPECT_EQ(clicks, 1);
    // One more frame without input shows that the click is not sent again.
    Step();
    EXPECT_EQ(clicks, 1);
    // Released away from the button: no click.
    Press({400, 300});
    // The pointer leaves the button while the press is still held, so press and release land on
    // different objects.
    MoveTo({100, 100});
    Release();
    EXPECT_EQ(clicks, 1);
    // Not interactable: no click.
    button->SetInteractable(false);
    Press({400, 300});
    Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
    button->SetInteractable(true);
    // A finger does the same.
    Input::FeedTouch(3, TouchPhase::Began, {410, 305});
    Step();
    Input::FeedTouch(3, TouchPhase::Ended, {410, 305});
    Step();
    EXPECT_EQ(clicks, 2);
    // A group that forbids interaction above the button stops clicks too.
    canvas->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
    Press({400, 300});
    Release();
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, DragsStartPastTheThresholdAndEndInOrder) {
    Canvas* canvas = MakeCanvas();
    Image* source = MakeImage("source", canvas->transform(), {100, 100}, {-200, 0});
    Image* target = MakeImage("target", canvas->transform(), {100, 100}, {200, 0});
    // Both recorders write into the same list, so the expected order also covers events that pass
    // from one object to the other.
    source->gameObject()->AddComponent<EventRecorder>()->log = &log;
    target->gameObject()->AddComponent<EventRecorder>()->log = &log;
    // Hovering first makes the enter event arrive before the press.
    MoveTo({200, 300});
    Press({200, 300});
    MoveTo({205, 300});  // 5 pixels: under the 10-pixel threshold
    EXPECT_EQ(log, (std::vector<std::string>{"enter:source", "down:source", "init:source"}));
    // 15 pixels from the press is past the threshold, so the drag begins and reports its first
    // move here, with the pointer still inside the source (x 150..250).
    MoveTo({215, 300});
    // The source stays the drag's owner although the pointer is now over the target: the hover
    // events change object, the drag events do not.
    MoveTo({600, 300});
    Release();
    const std::vector<std::string> expected = {
        "enter:source", "down:source", "init:source", "begin:source", "drag:source",
        // Leaving the source and entering the target while the drag goes on.
        "exit:source", "enter:target", "drag:source",
        // Released over the target: up and no click (the press was elsewhere), drop on the target, end.
        "up:source", "drop:target", "end:source"};
    EXPECT_EQ(log, expected);
}

TEST_F(EventSystemTest, QuickPressesCountClicksAndTheWheelScrolls) {
    Canvas* canvas = MakeCanvas();
    Image* image = MakeImage("icon", canvas->transform(), {100, 100});
    auto* recorder = image->gameObject()->AddComponent<EventRecorder>();
    recorder->log = &log;
    Press({400, 300});
    Release();
    EXPECT_EQ(recorder->clickCount, 1);
    Press({400, 300});
    Release();
    EXPECT_EQ(recorder->clickCount, 2);  // 0.2 s apart: a double click
    // A second is too long a gap for the two presses to belong together, so the count starts again
    // at 1.
    clock_->Advance(1.0);
    Press({400, 300});
    Release();
    EXPECT_EQ(recorder->clickCount, 1);
    // The pointer stays over the icon, so no new enter event joins the scroll in the emptied list.
    log.clear();
    Input::FeedScroll(1.0f);
    Step();
    EXPECT_EQ(log, std::vector<std::string>{"scroll:icon"});
}

TEST_F(EventSystemTest, ExecuteHierarchySendsToTheFirstHandlerUpwards) {
    Canvas* canvas = MakeCanvas();
    // Neither rectangle has a graphic. The events are sent straight to the objects here, so no ray
    // has to hit anything.
    RectTransform* parent = MakeRect("parent", canvas->transform());
    RectTransform* child = MakeRect("child", parent);
    auto* recorder = parent->gameObject()->AddComponent<EventRecorder>();
    recorder->log = &log;
    PointerEventData data(eventSystem);
    // The child has no handler, so the search climbs to the parent and returns the object that
    // took the event.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(child->gameObject(), data,
                                                                    &ExecuteEvents::pointerClickHandler),
              parent->gameObject());
    // Execute tries only the object it is given and reports false when nothing there handles the
    // event.
    EXPECT_FALSE(ExecuteEvents::Execute<IPointerClickHandler>(child->gameObject(), data,
                                                              &ExecuteEvents::pointerClickHandler));
    EXPECT_TRUE(ExecuteEvents::ExecuteByName(parent->gameObject(), data, "pointerDownHandler"));
    // A disabled recorder no longer counts as a handler, so the same upward search now ends with
    // null.
    recorder->SetEnabled(false);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(child->gameObject()), nullptr);
    // Only the two calls that reached the parent left a line; the failed Execute and the lookup
    // sent nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"click:parent", "down:parent"}));
}

}  // namespace
}  // namespace slg::platform
