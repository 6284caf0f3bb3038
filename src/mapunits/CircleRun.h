// CircleRun: spins its object by `rotate` degrees a frame about its own axes.
#pragma once

#include "platform/core/Vector3.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class CircleRun : public platform::MonoBehaviour {
  public:
    platform::Vector3 rotate{0.0f, 0.0f, 0.3f};

  protected:
    void Update() override;
};

void RegisterCircleRun();

}  // namespace slg
