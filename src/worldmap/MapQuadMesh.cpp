// MapQuadMesh: the shared flat rectangle of the map overlays.
#include "worldmap/MapQuadMesh.h"

namespace slg {

// Builds a four-corner, two-triangle mesh from two opposite corners and a height.
std::shared_ptr<platform::Mesh> MakeMapQuadMesh(const std::string& name, float x0, float z0, float x1,
                                                float z1, float height) {
    auto mesh = std::make_shared<platform::Mesh>(name);
    mesh->SetVertices({{x0, height, z0}, {x0, height, z1}, {x1, height, z0}, {x1, height, z1}});
    // Both triangles share the diagonal 1-2 and wind the same way, so their normals agree.
    mesh->SetTriangles({0, 1, 2, 3, 2, 1});
    mesh->SetUVs({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    // Needs the vertices and triangles set above.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace slg
