// BtnStateControl: after its button sent a server command, keeps it disabled until the server answers
// that command or a timeout passes (a short one against double taps when no command is named).
// Disabling also moves the button's box collider out of reach of ray casts.
#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/runtime/MonoBehaviour.h"

namespace Game {
class CMDResult;
}

namespace slg::platform {
class BoxCollider;
class Button;
}  // namespace slg::platform

namespace slg {

class BtnStateControl : public platform::MonoBehaviour {
  public:
    float _TimeDoubleClick = 0.2f;
    float _TimeOut = 2.0f;
    bool bStart = false;
    bool bEnableState = true;
    float timer = 0.0f;

    void StartBtnStateControl(int32_t cmdCode);
    void StartBtnStateControl();
    void SetState(bool bEnable);
    void OnCmd(const Game::CMDResult& data);

  protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    platform::Ref<platform::Button> _btn;
    platform::Ref<platform::BoxCollider> _bcld;
    platform::Vector3 vc;
    bool subscribed_ = false;
};

void RegisterBtnStateControl();

}  // namespace slg
