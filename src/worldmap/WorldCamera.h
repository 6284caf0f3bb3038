// WorldCamera: a free camera for map scenes without the scripted one: the scroll wheel zooms along the
// view (never below a height of 2), dragging pans, and a drag that starts over the UI moves nothing.
#pragma once

#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class WorldCamera : public platform::MonoBehaviour {
  public:
    static constexpr float kMinHeight = 2.0f;
    static constexpr float kPanSpeedLimit = 20.0f;  // map units per second

    float view_value = 1.0f;
    float move_speed = 1.0f;
    bool moving = false;

  protected:
    void Update() override;

  private:
    void Zoom();
    void Pan();
};

void RegisterWorldCamera();

}  // namespace slg
