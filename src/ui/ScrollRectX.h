// ScrollRectX: the game's scroll container. It is the standard scroll rect in every point but the glide
// after a flick: the velocity falls in a straight line from the release velocity to zero over
// inertiaMaxTime seconds instead of decaying by a rate per second (decelerationRate is kept and exposed
// but not read). The glide timer advances once for every axis that glides in a frame, so with both axes
// gliding (which includes a disabled axis) the glide lasts inertiaMaxTime / 2.
#pragma once

#include "platform/core/Vector2.h"
#include "platform/ui/ScrollRect.h"

namespace slg {

class ScrollRectX : public platform::ScrollRect {
  public:
    // Glide duration in seconds; a value <= 0 means no glide at all.
    float inertiaMaxTime = 1.5f;

    float scrolledTime() const { return _scrolledTime; }
    const platform::Vector2& baseSpeed() const { return _baseSpeed; }

  protected:
    float GlideVelocity(int axis, float dt) override;
    void OnContentDragged() override;
    void OnDragReleased() override;

  private:
    float _scrolledTime = 0.0f;
    platform::Vector2 _baseSpeed;
};

void RegisterScrollRectX();

}  // namespace slg
