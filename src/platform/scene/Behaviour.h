// Behaviour: a component with an enabled flag; disabling it stops its frame callbacks.
#pragma once

#include "platform/scene/Component.h"

namespace slg::platform {

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    // Runs OnEnable / OnDisable when the effective state changes.
    void SetEnabled(bool enabled);
    bool enabledSelf() const override { return enabled_; }

  private:
    bool enabled_ = true;
};

}  // namespace slg::platform
