// NavMeshAgent: a walker on the navigation mesh. It plans paths from its object's position; moving
// along them is left to whoever asked (a path tween, a formation). updateRotation tells the mover
// whether the agent may turn the object.
#pragma once

#include "platform/physics/NavMeshPath.h"
#include "platform/scene/Behaviour.h"

namespace slg::platform {

class NavMeshAgent final : public Behaviour {
  public:
    bool updateRotation = true;
    float speed = 3.5f;
    int areaMask = -1;

    // A path from the object's world position to target; false (path cleared) when there is none.
    bool CalculatePath(const Vector3& targetPosition, NavMeshPath& path) const;

  protected:
    bool ReceivesFrameCallbacks() const override { return false; }
};

void RegisterNavMeshAgent();

}  // namespace slg::platform
