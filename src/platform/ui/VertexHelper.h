// VertexHelper: the mesh builder graphics fill: vertices and triangles, with helpers for quads and for
// flat triangle streams (three vertices per triangle), which mesh effects read and rewrite.
#pragma once

#include <array>
#include <vector>

#include "platform/assets/Mesh.h"
#include "platform/ui/UIVertex.h"

namespace slg::platform {

class VertexHelper {
  public:
    VertexHelper() = default;

    void Clear();
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddVert(const Vector3& position, const Color32& color, const Vector2& uv0);
    // Throws std::out_of_range for an index past the vertices.
    void AddTriangle(int i0, int i1, int i2);
    // Four corners in order; two triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
    void AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices);
    // Every three vertices are one triangle.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& vertices);
    // The triangles as a flat stream of vertices (three per triangle).
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    // Throws std::out_of_range for a bad index.
    void PopulateUIVertex(UIVertex& vertex, int index) const;
    void SetUIVertex(const UIVertex& vertex, int index);

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    // Writes positions, colours, first UVs and triangles into a mesh.
    void FillMesh(Mesh& mesh) const;

  private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace slg::platform
