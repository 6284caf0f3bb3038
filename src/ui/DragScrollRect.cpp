// DragScrollRect: the drag flag.
#include "ui/DragScrollRect.h"

#include "platform/reflect/Reflect.h"
#include "platform/ui/layout/ContentSizeFitter.h"

namespace slg {

using namespace platform;

// Lets the base scroll rect handle each drag event first and then updates isDrag, which is true
// from the start of a drag to its end. Awake also looks up the content's fitter once.
void DragScrollRect::Awake() {
    ScrollRect::Awake();
    // The search includes inactive children; without a fitter rect stays empty, so users must
    // check it.
    if (auto* fitter = GetComponentInChildren<ContentSizeFitter>(true)) rect = fitter->rectTransform();
}

void DragScrollRect::OnBeginDrag(PointerEventData& eventData) {
    ScrollRect::OnBeginDrag(eventData);
    isDrag = true;
}

void DragScrollRect::OnEndDrag(PointerEventData& eventData) {
    ScrollRect::OnEndDrag(eventData);
    isDrag = false;
}

void RegisterDragScrollRect() {
    Reflect::Class<DragScrollRect>("DragScrollRect")
        .Base<ScrollRect>()
        .Field("f", &DragScrollRect::f)
        .Field("isDrag", &DragScrollRect::isDrag, false)
        .Field("rect", &DragScrollRect::rect, false);
}

}  // namespace slg
