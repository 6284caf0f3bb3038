// MeshRenderer: draws the mesh of the MeshFilter on its object.
#pragma once

#include "platform/render/Renderer.h"

namespace slg::platform {

class MeshRenderer final : public Renderer {
  public:
    // The filter's mesh bounds in world space; a point at the object without a mesh.
    Bounds bounds() const override;
    // Every sub-mesh with its material (the last one for extra sub-meshes): vertex colours (white
    // without) times the draw colour, textured by the material's main texture.
    void DrawWorld(WorldRaster& raster) override;
    int renderQueue() const override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };
};

}  // namespace slg::platform
