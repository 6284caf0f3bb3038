// ICanvasRaycastFilter: a component that can veto UI ray casts at a screen point for its object and
// everything beneath it (canvas groups, masks, images with an alpha threshold).
#pragma once

#include "platform/core/Vector2.h"

namespace slg::platform {

class Camera;

class ICanvasRaycastFilter {
  public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const = 0;
};

}  // namespace slg::platform
