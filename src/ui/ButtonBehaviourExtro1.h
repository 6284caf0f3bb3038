// ButtonBehaviourExtro1: a button that shrinks and/or greys while pressed and bounces when released.
// The mode comes from the transition set on it: none -> 3 (grey and shrink), colour tint -> 1 (shrink
// only; the tint already shows the press), sprite swap or animation -> 2 (grey only).
#pragma once

#include "platform/core/Vector3.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Button.h"

namespace slg {

class ButtonBehaviourExtro1 : public platform::Button {
  public:
    int scale_fade = 1;
    platform::Vector3 scale = platform::Vector3::one;
    bool isSelected = false;

    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;
    void OnPointerEnter(platform::PointerEventData& eventData) override;
    void OnPointerExit(platform::PointerEventData& eventData) override;
    bool releaseRunning() const { return sequence_scale.IsActive(); }

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void Press();
    void Grey();
    void RestoreColours();
    void SetImageColours(float rgb);
    void PressScale();

    platform::Sequence sequence_scale;
};

void RegisterButtonBehaviourExtro1();

}  // namespace slg
