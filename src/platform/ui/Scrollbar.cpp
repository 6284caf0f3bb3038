// Scrollbar: value rules, handle placement, dragging and paging.
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/events/PointerEventData.h"
#include "platform/ui/events/UnityEventReflection.h"

namespace slg::platform {

// Turns a value in 0..1 into the handle's anchors inside its parent, and turns pointer input back
// into that value. Value changes made by dragging, paging or scripts go through Set, which clamps,
// re-anchors the handle and optionally invokes onValueChanged_. A press starts the ClickRepeat
// coroutine, which pages while pointerDownAndNotDragging_ holds; beginning a drag clears that
// flag, so paging gives way to UpdateDrag. Without a handle whose parent is a RectTransform,
// nothing is placed or dragged.
RectTransform* Scrollbar::handleRect() const {
    return handleRect_.get();
}

// Looked up from the handle's parent on each call, so reparenting the handle needs no extra
// bookkeeping. Null when there is no handle or its parent is not a RectTransform, so callers must
// test it.
RectTransform* Scrollbar::container() const {
    RectTransform* handle = handleRect_.get();
    return handle ? dynamic_cast<RectTransform*>(handle->parent()) : nullptr;
}

void Scrollbar::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

// Snaps on reading only; value_ keeps the unsnapped number. With 5 steps there are 4 intervals, so
// 0.3 gives Round(1.2) / 4 = 0.25. The test for more than one step also keeps the divisor from
// being zero.
float Scrollbar::value() const {
    float v = value_;
    if (numberOfSteps_ > 1)
        v = Mathf::Round(v * static_cast<float>(numberOfSteps_ - 1)) / static_cast<float>(numberOfSteps_ - 1);
    return v;
}

void Scrollbar::SetSize(float size) {
    size_ = Mathf::Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
    numberOfSteps_ = std::clamp(steps, 0, 11);
    Set(value_, true);
    UpdateVisuals();
}

// Compares the reported values, not the raw ones, so movement within one step redraws and notifies
// nothing. With 5 steps, going from 0.3 to 0.35 stores 0.35, but both read as 0.25. NaN is stored
// as 0.
void Scrollbar::Set(float input, bool sendCallback) {
    const float before = value();
    value_ = std::isnan(input) ? 0.0f : Mathf::Clamp01(input);
    if (before == value()) return;
    UpdateVisuals();
    if (sendCallback) onValueChanged_->Invoke(value());
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    // The m_Value field is bound straight to value_, so a value loaded that way may be out of
    // range; this clamps it without raising the event.
    Set(value_, false);
    // Needed as well, because Set returns before drawing when the reported value has not changed.
    UpdateVisuals();
}

void Scrollbar::OnDisable() {
    pointerDownAndNotDragging_ = false;
    Selectable::OnDisable();
}

// Places the handle through its anchors alone, so it follows the parent's size without being
// recomputed. The cross axis keeps anchors 0 and 1.
void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect_.get();
    if (!handle || !container()) return;
    const int a = axis();
    Vector2 anchorMin = Vector2::zero;
    Vector2 anchorMax = Vector2::one;
    // The handle can travel only over the part of the bar it does not cover. With value 0.25 and
    // size 0.2, movement is 0.2: the anchors are 0.2 to 0.4, or 0.6 to 0.8 when reversed.
    const float movement = Mathf::Clamp01(value()) * (1.0f - size_);
    if (reverseValue()) {
        anchorMin[a] = 1.0f - movement - size_;
        anchorMax[a] = 1.0f - movement;
    } else {
        anchorMin[a] = movement;
        anchorMax[a] = movement + size_;
    }
    handle->SetAnchorMin(anchorMin);
    handle->SetAnchorMax(anchorMax);
}

bool Scrollbar::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
    RectTransform* box = container();
    RectTransform* handle = handleRect_.get();
    if (e.button != PointerEventData::InputButton::Left || !box || !handle) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*box, e.position, e.pressEventCamera(),
                                                                  local))
        return;
    // Taking off the grab offset keeps the grabbed point of the handle under the pointer, and
    // taking off the rect's position measures from the container's minimum corner instead of its
    // pivot.
    const Vector2 centre = local - offset_ - box->rect().position();
    const Vector2 corner = centre - (handle->rect().size() - handle->sizeDelta()) * 0.5f;
    const float parentSize = axis() == 0 ? box->rect().width : box->rect().height;
    // Distance the handle's near edge can travel. On a bar 200 wide with size 0.2 it is 160, so an
    // edge at 40 gives 0.25 left to right and 0.75 right to left. A size of 1 leaves no travel,
    // and the division below must not be reached.
    const float remaining = parentSize * (1.0f - size_);
    if (remaining <= 0.0f) return;
    switch (direction_) {
        case Direction::LeftToRight:
            SetValue(Mathf::Clamp01(corner.x / remaining));
            break;
        case Direction::RightToLeft:
            SetValue(Mathf::Clamp01(1.0f - corner.x / remaining));
            break;
        case Direction::BottomToTop:
            SetValue(Mathf::Clamp01(corner.y / remaining));
            break;
        case Direction::TopToBottom:
            SetValue(Mathf::Clamp01(1.0f - corner.y / remaining));
            break;
    }
}

// Ends paging first, even if the drag is then refused. The offset stays zero when the press was
// outside the handle, so the handle then centres on the pointer.
void Scrollbar::OnBeginDrag(PointerEventData& e) {
    pointerDownAndNotDragging_ = false;
    RectTransform* handle = handleRect_.get();
    if (!MayDrag(e) || !container() || !handle) return;
    offset_ = Vector2::zero;
    if (RectTransformUtility::RectangleContainsScreenPoint(*handle, e.pointerPressRaycast.screenPosition,
                                                           e.enterEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
                *handle, e.pointerPressRaycast.screenPosition, e.pressEventCamera(), local))
            offset_ = local - handle->rect().center();
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    if (container()) UpdateDrag(e);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // Must be set before the coroutine starts, since ClickRepeat tests it before its first pass.
    pointerDownAndNotDragging_ = true;
    // Stops a loop left from an earlier press, so two loops do not page at once.
    StopCoroutine("ClickRepeat");
    StartCoroutine("ClickRepeat",
                   ClickRepeat(e.pointerPressRaycast.screenPosition, Ref<Camera>(e.enterEventCamera())));
}

void Scrollbar::OnPointerUp(PointerEventData& e) {
    Selectable::OnPointerUp(e);
    pointerDownAndNotDragging_ = false;
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

// Pages once per frame towards the original press position, which does not follow the pointer.
// Paging pauses once the handle covers that point, and the loop ends when the flag is cleared by
// release, drag or disabling.
Coroutine Scrollbar::ClickRepeat(Vector2 screenPosition, Ref<Camera> camera) {
    while (pointerDownAndNotDragging_) {
        RectTransform* handle = handleRect_.get();
        if (handle &&
            !RectTransformUtility::RectangleContainsScreenPoint(*handle, screenPosition, camera.get())) {
            Vector2 local;
            if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, screenPosition,
                                                                         camera.get(), local)) {
                const float coordinate = axis() == 0 ? local.x : local.y;
                // The sign comes from the side of the handle's pivot the press lies on. For left
                // to right, a press to the left gives change = size_, which is subtracted: 0.5
                // with size 0.2 becomes 0.3. Reversed directions add it instead.
                const float change = coordinate < 0.0f ? size_ : -size_;
                SetValue(value() + (reverseValue() ? change : -change));
            }
        }
        co_await WaitForEndOfFrame{};
    }
}

void Scrollbar::Reflection::Register() {
    Reflect::Enum<Direction>("Scrollbar.Direction")
        .Value("LeftToRight", Direction::LeftToRight)
        .Value("RightToLeft", Direction::RightToLeft)
        .Value("BottomToTop", Direction::BottomToTop)
        .Value("TopToBottom", Direction::TopToBottom);
    // Fields bind to the raw members, while properties go through the setters that clamp and
    // redraw.
    Reflect::Class<Scrollbar>("Scrollbar")
        .Base<Selectable>()
        .Field("m_HandleRect", &Scrollbar::handleRect_)
        .Property("handleRect", &Scrollbar::handleRect, &Scrollbar::SetHandleRect)
        .Field("m_Direction", &Scrollbar::direction_)
        .Property("direction", &Scrollbar::direction, &Scrollbar::SetDirection)
        .Field("m_Value", &Scrollbar::value_)
        .Property("value", &Scrollbar::value, &Scrollbar::SetValue)
        .Field("m_Size", &Scrollbar::size_)
        .Property("size", &Scrollbar::size, &Scrollbar::SetSize)
        .Field("m_NumberOfSteps", &Scrollbar::numberOfSteps_)
        .Property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::SetNumberOfSteps)
        .Method("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify);
    RegisterEventMember<Scrollbar>("Scrollbar", "onValueChanged", "m_OnValueChanged",
                                   &Scrollbar::onValueChanged_);
}

}  // namespace slg::platform
