// MapQuadMesh: a flat rectangle of the map's x-z plane at a height, as the map's overlays draw it
// (territory cells, the fog plane): corners (x0, z0), (x0, z1), (x1, z0), (x1, z1) with texture
// coordinates (0, 0), (0, 1), (1, 0), (1, 1), so u runs along x and v along z, triangles (0, 1, 2) and
// (3, 2, 1), normals and bounds computed.
#pragma once

#include <memory>
#include <string>

#include "platform/assets/Mesh.h"

namespace slg {

std::shared_ptr<platform::Mesh> MakeMapQuadMesh(const std::string& name, float x0, float z0, float x1,
                                                float z1, float height = 0.0f);

}  // namespace slg
