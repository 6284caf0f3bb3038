// StandaloneInputModule: press, release, move, drag and scroll processing per pointer.
#include "platform/ui/events/StandaloneInputModule.h"

#include "platform/reflect/Reflect.h"
#include "platform/runtime/Input.h"
#include "platform/base/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/ExecuteEvents.h"

namespace slg::platform {

// Turns raw touch and mouse input into pointer events for the objects under each pointer. Each
// frame Process updates the selected object, then handles the touches or, if there are none, the
// mouse. A pointer's state lives in pointers_ under its id and is carried between frames; within a
// frame its position and ray cast hit must be refreshed before press, move and drag handling read
// them, in that order. Press handling stores the objects that later release and drag steps send
// their events to. The map holds owning pointers, so a returned reference stays valid while other
// pointers are added.
PointerEventData& StandaloneInputModule::GetPointerData(int id, bool& created) {
    auto it = pointers_.find(id);
    created = it == pointers_.end();
    if (created) {
        auto data = std::make_unique<PointerEventData>(eventSystem());
        data->pointerId = id;
        it = pointers_.emplace(id, std::move(data)).first;
    }
    return *it->second;
}

PointerEventData* StandaloneInputModule::GetLastPointerEventData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetLastPointerEventData(pointerId);
    return data && data->pointerEnter;
}

// Released with no object underneath, a held pointer sends its up event and ends any drag. The map
// is cleared only after the loop, since the loop still uses its entries, and the selection is
// dropped last.
void StandaloneInputModule::DeactivateModule() {
    // Pointers in flight are released so nothing stays pressed or hovered.
    for (auto& [id, data] : pointers_) {
        if (data->pointerPress() || data->dragging) Release(*data, nullptr, false);
        HandlePointerExitAndEnter(*data, nullptr);
    }
    pointers_.clear();
    if (EventSystem* es = eventSystem(); es && es->currentSelectedGameObject()) {
        BaseEventData base(es);
        es->SetSelectedGameObject(nullptr, &base);
    }
}

void StandaloneInputModule::Raycast(PointerEventData& data) {
    std::vector<RaycastResult> results;
    if (EventSystem* es = eventSystem()) es->RaycastAll(data, results);
    data.pointerCurrentRaycast = FindFirstRaycast(results);
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    if (!es || !es->currentSelectedGameObject()) return false;
    BaseEventData data(es);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(es->currentSelectedGameObject(), data,
                                                   &ExecuteEvents::updateSelectedHandler);
    return data.used();
}

// One touch is enough to skip the mouse for the whole frame.
void StandaloneInputModule::Process() {
    SendUpdateEventToSelectedObject();
    if (!ProcessTouchEvents()) ProcessMouseEvent();
}

bool StandaloneInputModule::ProcessTouchEvents() {
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& touch : touches) {
        bool created = false;
        PointerEventData& data = GetPointerData(touch.fingerId, created);
        data.Reset();
        // A finger without stored state counts as pressed even if its first reported phase is
        // Moved, so later steps always have a press to work from.
        const bool pressed = created || touch.phase == TouchPhase::Began;
        const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (created) data.position = touch.position;
        data.delta = pressed ? Vector2::zero : touch.position - data.position;
        data.position = touch.position;
        data.button = PointerEventData::InputButton::Left;
        data.scrollDelta = Vector2::zero;
        // A cancelled touch is also a release. Clearing the hit first means the release finds no
        // object under the finger to click or drop on.
        if (touch.phase == TouchPhase::Canceled)
            data.pointerCurrentRaycast.Clear();
        else
            Raycast(data);
        ProcessPress(data, pressed, released, true);
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else {
            // Forgetting the finger means a later touch that reuses its id starts with fresh state
            // and is treated as a new press.
            pointers_.erase(touch.fingerId);
        }
    }
    return !touches.empty();
}

void StandaloneInputModule::ProcessMouseEvent() {
    bool created = false;
    PointerEventData& left = GetPointerData(kMouseLeftId, created);
    left.Reset();
    const Vector3 mouse = Input::mousePosition();
    const Vector2 position(mouse.x, mouse.y);
    // Without this the first delta would be measured from the default position and look like a
    // sudden jump.
    if (created) left.position = position;
    left.delta = position - left.position;
    left.position = position;
    left.scrollDelta = Input::mouseScrollDelta();
    left.button = PointerEventData::InputButton::Left;
    Raycast(left);

    // The right and middle buttons share the left one's position and hit.
    const int ids[3] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
    for (int button = 0; button < 3; ++button) {
        PointerEventData& data = button == 0 ? left : GetPointerData(ids[button], created);
        if (button > 0) {
            data.Reset();
            data.position = left.position;
            data.delta = left.delta;
            data.scrollDelta = left.scrollDelta;
            data.pointerCurrentRaycast = left.pointerCurrentRaycast;
            data.button = static_cast<PointerEventData::InputButton>(button);
        }
        ProcessPress(data, Input::GetMouseButtonDown(button), Input::GetMouseButtonUp(button), false);
        // Runs after the press step, so during a release pointerEnter still holds the object from
        // before this frame's move.
        if (button == 0) ProcessMove(data);
        ProcessDrag(data);
    }
    if (left.IsScrolling()) {
        SceneObject* over = left.pointerCurrentRaycast.gameObject.get();
        SceneObject* handler = ExecuteEvents::GetEventHandler<IScrollHandler>(over);
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(handler, left, &ExecuteEvents::scrollHandler);
    }
}

// Clears the selection when the press lands on something whose select handler is not the selected
// object. It selects nothing itself. Pressing a child of the selected object keeps the selection
// if the handler found for that child is the selected object.
void StandaloneInputModule::DeselectIfSelectionChanged(SceneObject* currentOverGo, BaseEventData& data) {
    EventSystem* es = eventSystem();
    if (!es) return;
    SceneObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &data);
}

void StandaloneInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch) {
    SceneObject* currentOverGo = data.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vector2::zero;
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        DeselectIfSelectionChanged(currentOverGo, data);
        if (touch && data.pointerEnter.get() != currentOverGo) {
            // A finger arrives where it touches: enter before the press.
            HandlePointerExitAndEnter(data, currentOverGo);
            data.pointerEnter = currentOverGo;
        }
        SceneObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            currentOverGo, data, &ExecuteEvents::pointerDownHandler);
        SceneObject* newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // An object that handles clicks but not presses is still tracked as the pressed one.
        if (!newPressed) newPressed = newClick;
        const float time = Time::unscaledTime();
        // Must run before SetPointerPress, which changes lastPress. Presses on one object at 10.0,
        // 10.2 and 10.6 seconds count 1, 2 and 1: the gap of 0.2 is under kDoubleClickTime, the
        // gap of 0.4 is not. A press on another object starts again at 1.
        if (newPressed == data.lastPress() && newPressed) {
            data.clickCount = time - data.clickTime < kDoubleClickTime ? data.clickCount + 1 : 1;
        } else {
            data.clickCount = 1;
        }
        data.SetPointerPress(newPressed);
        data.rawPointerPress = currentOverGo;
        data.pointerClick = newClick;
        data.clickTime = time;
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
        // Sent at press time, before any movement. The handler may clear useDragThreshold, which
        // was reset above, to let the drag start on the first movement.
        if (data.pointerDrag)
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(data.pointerDrag.get(), data,
                                                                    &ExecuteEvents::initializePotentialDrag);
    }
    // A press and release reported in the same frame are both handled here, press first, so a
    // quick tap is not lost.
    if (released) Release(data, currentOverGo, touch);
}

// Ends a press in a fixed order: up, click, drop, end of drag, then exit and enter. Drop runs
// while pointerDrag and dragging are still set, so the receiver can see what was dragged. End of
// drag sees them too, but the press fields are already cleared by then.
void StandaloneInputModule::Release(PointerEventData& data, SceneObject* currentOverGo, bool touch) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress(), data, &ExecuteEvents::pointerUpHandler);
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // The click handler found at the release point must be the one found at the press, so pressing
    // one button and letting go over another clicks neither.
    if (data.pointerClick && data.pointerClick.get() == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(data.pointerClick.get(), data,
                                                     &ExecuteEvents::pointerClickHandler);
    if (data.pointerDrag && data.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOverGo, data, &ExecuteEvents::dropHandler);
    data.eligibleForClick = false;
    data.SetPointerPress(nullptr);
    data.rawPointerPress.reset();
    data.pointerClick.reset();
    if (data.pointerDrag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data, &ExecuteEvents::endDragHandler);
    data.dragging = false;
    data.pointerDrag.reset();
    if (touch) {
        // A lifted finger is over nothing.
        HandlePointerExitAndEnter(data, nullptr);
    } else if (currentOverGo != data.pointerEnter.get()) {
        // Leaving everything before entering the new object makes the hover state start afresh
        // once the button is up.
        HandlePointerExitAndEnter(data, nullptr);
        HandlePointerExitAndEnter(data, currentOverGo);
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    // A press zeroes delta, so a drag cannot begin in the frame of the press. A pointer held still
    // sends no drag events.
    if (!data.IsPointerMoving() || !data.pointerDrag) return;
    const EventSystem* es = eventSystem();
    const float threshold = es ? static_cast<float>(es->pixelDragThreshold()) : 10.0f;
    // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 8) from the press
    // gives 36 + 64 = 100, which reaches 100 and starts the drag; (6, 7) gives 85 and does not.
    if (!data.dragging && (!data.useDragThreshold ||
                           (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.get(), data,
                                                  &ExecuteEvents::beginDragHandler);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // Once dragging, the press is over: the pressed object hears its pointer go up and gets no click.
    if (data.pointerPress() != data.pointerDrag.get()) {
        // Skipped when the pressed object is also the dragged one: it keeps its press and can
        // still be clicked on release.
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress(), data,
                                                  &ExecuteEvents::pointerUpHandler);
        data.eligibleForClick = false;
        data.SetPointerPress(nullptr);
        data.rawPointerPress.reset();
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), data, &ExecuteEvents::dragHandler);
}

void StandaloneInputModule::Reflection::Register() {
    Reflect::Class<StandaloneInputModule>("StandaloneInputModule").Base<BaseInputModule>();
}

}  // namespace slg::platform
