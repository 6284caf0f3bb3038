// UIVertex: one vertex of a UI mesh as graphics build it (position, normal, tangent, colour, four UVs).
#pragma once

#include "platform/core/Color32.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace slg::platform {

struct UIVertex {
    Vector3 position;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;

    static UIVertex simpleVert() { return {}; }
};

}  // namespace slg::platform
