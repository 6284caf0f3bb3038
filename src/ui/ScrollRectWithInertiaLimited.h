// ScrollRectWithInertiaLimited: a horizontal scroll rect whose glide stops as soon as a step would move
// the content less than 0.1 units or across the zero position; once stopped, nothing moves (no glide,
// no spring, no change events) until the next drag.
#pragma once

#include "platform/core/Vector2.h"
#include "platform/ui/ScrollRect.h"

namespace slg {

class ScrollRectWithInertiaLimited : public platform::ScrollRect {
  public:
    bool flag = false;
    platform::Vector2 _LastPos;

    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;
    void LateUpdate() override;
    void SetContentAnchoredPosition(platform::Vector2 position) override;

  protected:
    void Awake() override;
};

void RegisterScrollRectWithInertiaLimited();

}  // namespace slg
