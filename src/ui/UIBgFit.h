// UIBgFit: widens a background image on screens wider than its texture's shape, so no side shows bare.
#pragma once

#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class UIBgFit : public platform::MonoBehaviour {
  protected:
    void Awake() override;
};

void RegisterUIBgFit();

}  // namespace slg
