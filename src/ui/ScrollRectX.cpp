// ScrollRectX: the linear glide on its timer.
#include "ui/ScrollRectX.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"

namespace slg {

using platform::Mathf;

float ScrollRectX::GlideVelocity(int axis, float dt) {
    // Without a positive duration the ratio below would be NaN (0 / 0) or negative (an endless glide).
    if (inertiaMaxTime <= 0.0f) return 0.0f;
    _scrolledTime += dt;
    float v = Mathf::Lerp(_baseSpeed[axis], 0.0f, Mathf::Clamp01(_scrolledTime / inertiaMaxTime));
    if (std::fabs(v) < 0.001f) v = 0.0f;
    return v;
}

void ScrollRectX::OnContentDragged() {
    _scrolledTime = 0.0f;
}

void ScrollRectX::OnDragReleased() {
    _scrolledTime = 0.0f;
    _baseSpeed = velocity_;
}

void RegisterScrollRectX() {
    platform::Reflect::Class<ScrollRectX>("ScrollRectX")
        .Base<platform::ScrollRect>()
        .Field("inertiaMaxTime", &ScrollRectX::inertiaMaxTime)
        .Property("_scrolledTime", &ScrollRectX::scrolledTime)
        .Property("_baseSpeed", &ScrollRectX::baseSpeed);
}

}  // namespace slg
