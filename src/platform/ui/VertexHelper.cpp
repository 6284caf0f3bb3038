// VertexHelper: list bookkeeping.
#include "platform/ui/VertexHelper.h"

#include <stdexcept>

namespace slg::platform {

// Collects vertices and a triangle list of indices into them, three per triangle, then copies both
// into a mesh. Vertices go in before the triangles that use them. A mesh effect can take the flat
// stream out, change it, call Clear and add it back as a triangle stream.
void VertexHelper::Clear() {
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::AddVert(const Vector3& position, const Color32& color, const Vector2& uv0) {
    // Normal, tangent and the other UVs keep the UIVertex defaults.
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
    const int count = currentVertCount();
    // All three are checked before any is stored, so a throw leaves the index list unchanged.
    for (int i : {i0, i1, i2})
        if (i < 0 || i >= count)
            throw std::out_of_range("VertexHelper.AddTriangle: vertex " + std::to_string(i) +
                                    " does not exist");
    indices_.insert(indices_.end(), {i0, i1, i2});
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    // Taken before the corners are appended: with 4 vertices present, the indices are 4, 5, 6, 6,
    // 7, 4.
    const int start = currentVertCount();
    for (const UIVertex& v : quad) vertices_.push_back(v);
    indices_.insert(indices_.end(), {start, start + 1, start + 2, start + 2, start + 3, start});
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices) {
    const int start = currentVertCount();
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (int i : indices) {
        // Indices count within the passed vertices, not the whole helper; with start 10, index 2
        // is stored as 12.
        if (i < 0 || i >= static_cast<int>(vertices.size()))
            throw std::out_of_range("VertexHelper.AddUIVertexStream: bad index");
        indices_.push_back(start + i);
    }
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& vertices) {
    const int start = currentVertCount();
    // An incomplete last triangle is dropped: of 8 vertices, 6 are used.
    const size_t whole = vertices.size() - vertices.size() % 3;
    for (size_t i = 0; i < whole; ++i) {
        vertices_.push_back(vertices[i]);
        indices_.push_back(start + static_cast<int>(i));
    }
}

// Shared corners are repeated, so a quad of 4 vertices comes out as 6. Earlier contents of the
// stream are discarded.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    for (int i : indices_) stream.push_back(vertices_[static_cast<size_t>(i)]);
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int index) const {
    if (index < 0 || index >= currentVertCount())
        throw std::out_of_range("VertexHelper: no vertex " + std::to_string(index));
    // Hands out a copy; a change takes effect only once SetUIVertex writes it back.
    vertex = vertices_[static_cast<size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int index) {
    if (index < 0 || index >= currentVertCount())
        throw std::out_of_range("VertexHelper: no vertex " + std::to_string(index));
    vertices_[static_cast<size_t>(index)] = vertex;
}

void VertexHelper::FillMesh(Mesh& mesh) const {
    std::vector<Vector3> positions;
    std::vector<Color32> colors;
    std::vector<Vector2> uvs;
    std::vector<Vector3> normals;
    positions.reserve(vertices_.size());
    // One entry per vertex goes into each array, so the same index fits them all. Tangents and uv1
    // to uv3 are not passed on.
    for (const UIVertex& v : vertices_) {
        positions.push_back(v.position);
        colors.push_back(v.color);
        uvs.push_back(v.uv0);
        normals.push_back(v.normal);
    }
    mesh.Clear();
    mesh.SetVertices(std::move(positions));
    mesh.SetColors(std::move(colors));
    mesh.SetUVs(std::move(uvs));
    mesh.SetNormals(std::move(normals));
    // Set after the vertices these indices refer to.
    mesh.SetTriangles(indices_);
    mesh.RecalculateBounds();
}

}  // namespace slg::platform
