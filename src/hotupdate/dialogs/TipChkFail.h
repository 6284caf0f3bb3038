// TipChkFail: the start-up check failure dialog (code 1000): retry reloads the start scene, at most
// once a second.
#pragma once

#include "hotupdate/dialogs/UpdateDialogBase.h"

namespace slg {

class TipChkFail : public UpdateDialogBase {
  public:
    // Engine time of the last accepted retry press.
    float fLastClickTime = 0.0f;

    void OnRetry();
    void OnExitGame();

  protected:
    void Start() override;
};

}  // namespace slg
