// VHScrollRect: the outer scroll rect's search and the per-drag hand-over.
#include "ui/VHScrollRect.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/ui/events/PointerEventData.h"
#include "ui/TableViewBase.h"

namespace slg {

using namespace platform;

// Decides once per drag whether this rect or an outer one scrolls, and sends the rest of that drag
// the same way. Start looks up the outer rect, unless one is already assigned, and OnBeginDrag
// stores its choice in isSelf, which OnDrag and OnEndDrag then follow. The begin and end positions
// are recorded for both kinds of drag, while the two self flags latch until ResetDragState clears
// them.
void VHScrollRect::Start() {
    ScrollRect::Start();
    isVertical = vertical();
    findCount = 1;
    if (!parentScroll) FindParentScroll();
}

// Climbs from the direct parent, so a ScrollRect on this object itself is not considered.
// findCount starts at 1, so the climb stops after 99 ancestors.
void VHScrollRect::FindParentScroll() {
    SceneObject* node = gameObject();
    while (true) {
        Transform* up = node->transform()->parent();
        if (!up) break;
        node = up->gameObject();
        ++findCount;
        if (ScrollRect* found = node->GetComponent<ScrollRect>()) {
            parentScroll = found;
            break;
        }
        if (findCount >= 100) {
            Log::Info("报警啦，找了100次没找到父节点上的ScrollRect");
            break;
        }
    }
    // The node is the one holding the rect found, or else the last one reached, which is this
    // object when it has no parent.
    parentNode = node;
    parentTableView = node->GetComponent<TableViewBase>();
}

void VHScrollRect::OnBeginDrag(PointerEventData& eventData) {
    // The movement that started the drag: the event's own (there may be no touch to ask).
    Vector2 d = eventData.delta;
    if (d == Vector2::zero) d = eventData.position - eventData.pressPosition;
    beginPosition = eventData.position;
    // Strict on both sides: with a vertical rect, a delta of (3, -8) is its own, while a tie such
    // as (5, 5) goes to the outer rect.
    const bool alongOwnAxis = isVertical ? std::fabs(d.x) < std::fabs(d.y) : std::fabs(d.x) > std::fabs(d.y);
    // With no outer scroll rect there is nobody to hand the drag to.
    isSelf = alongOwnAxis || !parentScroll;
    if (isSelf) {
        isSelfDrag = true;
        ScrollRect::OnBeginDrag(eventData);
        return;
    }
    parentScroll->OnBeginDrag(eventData);
    if (TableViewBase* table = parentTableView.get()) table->OnBeginDrag(eventData);
}

void VHScrollRect::OnDrag(PointerEventData& eventData) {
    if (isSelf)
        ScrollRect::OnDrag(eventData);
    else if (ScrollRect* outer = parentScroll.get())
        outer->OnDrag(eventData);
}

void VHScrollRect::OnEndDrag(PointerEventData& eventData) {
    endPosition = eventData.position;
    // Also taken when parentScroll no longer refers to a rect by the end of the drag.
    if (isSelf || !parentScroll) {
        ScrollRect::OnEndDrag(eventData);
        isSelfEndDrag = true;
        return;
    }
    parentScroll->OnEndDrag(eventData);
    if (TableViewBase* table = parentTableView.get()) table->OnEndDrag(eventData);
}

void VHScrollRect::ResetDragState() {
    isSelfDrag = false;
    isSelfEndDrag = false;
}

void RegisterVHScrollRect() {
    Reflect::Class<VHScrollRect>("VHScrollRect")
        .Base<ScrollRect>()
        .Field("parentScroll", &VHScrollRect::parentScroll)
        .Field("isVertical", &VHScrollRect::isVertical, false)
        .Field("isSelf", &VHScrollRect::isSelf, false)
        .Field("beginPosition", &VHScrollRect::beginPosition, false)
        .Field("endPosition", &VHScrollRect::endPosition, false)
        .Field("findCount", &VHScrollRect::findCount, false)
        .Method("GetHorizontalMoveValue", &VHScrollRect::GetHorizontalMoveValue)
        .Method("ResetDragState", &VHScrollRect::ResetDragState)
        .Method("GetIsSelfDrag", &VHScrollRect::GetIsSelfDrag)
        .Method("GetIsSelfEndDrag", &VHScrollRect::GetIsSelfEndDrag);
}

}  // namespace slg
