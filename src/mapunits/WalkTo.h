// WalkTo: sends its team to the ground point the player presses and lets go of (layer 10, the map
// floor, within 200 units), unless the press is over the UI.
#pragma once

#include "mapunits/Team.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class WalkTo : public platform::MonoBehaviour {
  public:
    static constexpr int kFloorMask = 1024;
    static constexpr float kRayLength = 200.0f;

    platform::Ref<Team> team;
    bool isDragging = false;
    platform::Vector3 pos;

    void DoPlace();

  protected:
    void Update() override;
};

void RegisterWalkTo();

}  // namespace slg
