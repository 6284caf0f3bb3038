// ScrollRectWithInertiaLimited: the stop rule on each move.
#include "ui/ScrollRectWithInertiaLimited.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Transform.h"

namespace slg {

using namespace platform;

// Moves content through a filter that can halt the glide. SetContentAnchoredPosition compares each
// step with the last accepted one and sets flag to stop; LateUpdate then skips the base update
// until OnDrag clears flag. Both drag handlers zero _LastPos, so the next step is not compared
// with a position from before the drag.
void ScrollRectWithInertiaLimited::Awake() {
    ScrollRect::Awake();
    if (Transform* view = transform()->Find("Viewport")) {
        SetViewport(dynamic_cast<RectTransform*>(view));
        if (Transform* content = view->Find("Content")) SetContent(dynamic_cast<RectTransform*>(content));
    }
    SetVertical(false);
    SetDecelerationRate(0.02f);
}

void ScrollRectWithInertiaLimited::OnDrag(PointerEventData& eventData) {
    ScrollRect::OnDrag(eventData);
    _LastPos = Vector2::zero;
    flag = false;
}

void ScrollRectWithInertiaLimited::OnEndDrag(PointerEventData& eventData) {
    ScrollRect::OnEndDrag(eventData);
    _LastPos = Vector2::zero;
}

void ScrollRectWithInertiaLimited::SetContentAnchoredPosition(Vector2 position) {
    // From (-50, 0), a step to (-50.05, 0) is too short; from (-2, 0), a step to (1, 0) gives dot
    // product -2. Both stop, and the refused position is neither applied nor remembered.
    if (Vector2::Distance(_LastPos, position) < 0.1f || Vector2::Dot(_LastPos, position) < 0.0f || flag) {
        flag = true;
        return;
    }
    ScrollRect::SetContentAnchoredPosition(position);
    _LastPos = position;
}

void ScrollRectWithInertiaLimited::LateUpdate() {
    if (!flag) ScrollRect::LateUpdate();
}

void RegisterScrollRectWithInertiaLimited() {
    Reflect::Class<ScrollRectWithInertiaLimited>("ScrollRectWithInertiaLimited")
        .Base<ScrollRect>()
        .Field("flag", &ScrollRectWithInertiaLimited::flag, false)
        .Field("_LastPos", &ScrollRectWithInertiaLimited::_LastPos, false);
}

}  // namespace slg
