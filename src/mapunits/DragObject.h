// DragObject: drags its object over the floor (objects tagged "Floor" on layer 11, within 100
// units of the camera) while the pointer is held, at the floor's carrying height.
#pragma once

#include "platform/core/Vector3.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class DragObject : public platform::MonoBehaviour {
  public:
    static constexpr int kFloorMask = 2048;
    static constexpr float kRayLength = 100.0f;
    static constexpr float kCarryHeight = 1.3f;

    bool isDragging = false;
    platform::Vector3 point;
    platform::Vector3 startPos;
    platform::Vector3 dir;
    platform::Vector3 m_Offset;
    platform::Vector3 m_TargetScreenVec;

  protected:
    void Start() override;
    void Update() override;
};

void RegisterDragObject();

}  // namespace slg
