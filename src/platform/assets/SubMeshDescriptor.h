// SubMeshDescriptor: where one sub-mesh sits in its mesh: its run of the whole index list and the
// range of vertices its triangles use, with the box round those vertices (object space).
#pragma once

#include "platform/core/Bounds.h"

namespace slg::platform {

struct SubMeshDescriptor {
    int indexStart = 0;   // first index of this sub-mesh in the mesh's whole triangle list
    int indexCount = 0;   // indices it has (three per triangle)
    int baseVertex = 0;   // added to every index (always 0: indices here are absolute)
    int firstVertex = 0;  // lowest vertex its triangles use
    int vertexCount = 0;  // highest minus lowest plus one; 0 for a sub-mesh without triangles
    Bounds bounds;        // round the vertices of that range
};

}  // namespace slg::platform
