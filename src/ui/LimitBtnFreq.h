// LimitBtnFreq: after each click, mutes the button's template-set click handlers for limitFreq seconds
// (handlers added at run time, such as scripts', always run). Handlers the template had switched off
// stay off when the others come back.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/events/UnityEvent.h"

namespace slg {

class LimitBtnFreq : public platform::MonoBehaviour {
  public:
    float limitFreq = 1.0f;
    bool isClick = false;
    float tempTime = 0.0f;
    int eventCount = 0;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void OnClick();
    void Restore();

    platform::Ref<platform::Button> Btn;
    std::vector<platform::UnityEventCallState> savedStates_;
};

void RegisterLimitBtnFreq();

}  // namespace slg
