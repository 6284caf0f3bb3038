// WorldInit: a scene component that starts the Lua environment as soon as its scene object is made, for
// scenes entered without the start scene's hand-over.
#pragma once

#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class WorldInit : public platform::MonoBehaviour {
  protected:
    void Awake() override;
};

}  // namespace slg
