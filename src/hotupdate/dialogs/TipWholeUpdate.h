// TipWholeUpdate: the whole-package update dialog: its one button opens the store address the start-up
// answer gave; the start-up sequence has stopped.
#pragma once

#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class TipWholeUpdate : public platform::MonoBehaviour {
  public:
    void OnBtnGo();
};

}  // namespace slg
