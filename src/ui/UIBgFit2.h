// UIBgFit2: scales a panel up evenly on screens wider than the panel's own shape.
#pragma once

#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class UIBgFit2 : public platform::MonoBehaviour {
  protected:
    void Awake() override;
};

void RegisterUIBgFit2();

}  // namespace slg
