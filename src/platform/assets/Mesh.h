// Mesh: vertices with UVs, normals and colours, triangles grouped in sub-meshes, and bounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Bounds.h"
#include "platform/core/Color32.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace slg::platform {

class Mesh : public Asset {
  public:
    // Reads the ".mesh" JSON: {"vertices": [[x, y, z], ...], "uv": [[u, v], ...], "normals": [...],
    // "colors": [[r, g, b, a] bytes, ...], "triangles": [0, 1, 2, ...]} or, for several sub-meshes,
    // "subMeshes": [[0, 1, 2], [2, 3, 0]]. Throws AssetError for lists of the wrong length, a triangle
    // list that is not a multiple of three, or an index past the vertices.
    static std::shared_ptr<Mesh> Decode(const std::string& name, const std::vector<uint8_t>& bytes);

    explicit Mesh(std::string name = "Mesh") : Asset(std::move(name)) {}
    const char* TypeName() const override { return "Mesh"; }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Color32>& colors32() const { return colors_; }

    // Setting vertices keeps the other per-vertex lists only when their length still matches.
    void SetVertices(std::vector<Vector3> vertices);
    // Each of these must be empty or as long as the vertex list; throws AssetError otherwise.
    void SetUVs(std::vector<Vector2> uv);
    void SetNormals(std::vector<Vector3> normals);
    void SetColors(std::vector<Color32> colors);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Throws AssetError for a bad sub-mesh index, a length not a multiple of three or an index past
    // the vertices.
    void SetTriangles(std::vector<int> triangles, int subMesh = 0);
    const std::vector<int>& GetTriangles(int subMesh) const;
    // All sub-meshes' triangles in order.
    std::vector<int> triangles() const;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area-weighted face normals summed per vertex).
    void RecalculateNormals();
    // Empties every list (the engine's Mesh.Clear).
    void Clear();

  protected:
    void ReleaseData() override { Clear(); }

  private:
    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<Vector3> normals_;
    std::vector<Color32> colors_;
    std::vector<std::vector<int>> subMeshes_{std::vector<int>{}};
    Bounds bounds_;
};

}  // namespace slg::platform
