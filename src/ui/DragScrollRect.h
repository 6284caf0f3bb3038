// DragScrollRect: a standard scroll rect that records whether a drag is in progress.
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/ScrollRect.h"

namespace slg {

class DragScrollRect : public platform::ScrollRect {
  public:
    float f = -30.0f;
    bool isDrag = false;
    // The rect of the content-size fitter among the children, when there is one.
    platform::Ref<platform::RectTransform> rect;

    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;

  protected:
    void Awake() override;
};

void RegisterDragScrollRect();

}  // namespace slg
