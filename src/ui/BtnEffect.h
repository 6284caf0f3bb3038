// BtnEffect: a press scale and a release punch on a plain button, and a punch scripts can trigger.
#pragma once

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/events/EventHandlers.h"

namespace slg {

class BtnEffect : public platform::MonoBehaviour,
                  public platform::IPointerDownHandler,
                  public platform::IPointerUpHandler {
  public:
    bool bIsPlay = false;

    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;
    void PlayBtnEffect();
    void StopPlay() { bIsPlay = false; }
    void StartPlay() { bIsPlay = true; }

  protected:
    void Start() override;

  private:
    void Punch();
    platform::Ref<platform::Button> _pfBtn;
};

void RegisterBtnEffect();

}  // namespace slg
