// MeshRenderer: draws the mesh of the MeshFilter on its object.
#pragma once

#include "platform/render/Renderer.h"

namespace slg::platform {

class MeshRenderer final : public Renderer {
public:
    // The filter's mesh bounds in world space; a point at the object without a mesh.
    Bounds bounds() const override;

    struct Reflection;
};

}  // namespace slg::platform
