// MyMesh: the path curves and the ribbon's vertices, texture coordinates and triangles.
#include "mapunits/MyMesh.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace slg {

using platform::Vector2;
using platform::Vector3;

// Builds a ribbon mesh along a curve through given points. Awake makes sure the object has a
// filter and a renderer, creates the mesh and draws the sample path from OnTest, which later
// UpdateMesh calls replace. UpdateMesh turns the points into three curves over the fraction of
// path length, samples them through CurvePoint and fills vertices, uvs and triangles, which are
// then copied to the mesh. Before Awake there is no mesh, so UpdateMesh only fills the lists.
void MyMesh::Awake() {
    platform::SceneObject* object = gameObject();
    auto* filter = object->GetComponent<platform::MeshFilter>();
    if (!filter) filter = object->AddComponent<platform::MeshFilter>();
    auto* renderer = object->GetComponent<platform::MeshRenderer>();
    if (!renderer) renderer = object->AddComponent<platform::MeshRenderer>();
    meshFilter = platform::Ref<platform::MeshFilter>(filter);
    meshRenderer = platform::Ref<platform::MeshRenderer>(renderer);
    mesh = platform::AssetRef<platform::Mesh>(std::make_shared<platform::Mesh>("Ribbon"));
    filter->SetMesh(mesh);
    OnTest();
}

void MyMesh::OnTest() {
    UpdateMesh({{0, 0, 0}, {2, 0, 2}, {4, 0, 0}, {2, 0, -2}});
}

Vector3 MyMesh::CurvePoint(float fraction) const {
    return Vector3(xAnimationCurve.Evaluate(fraction), yAnimationCurve.Evaluate(fraction),
                   zAnimationCurve.Evaluate(fraction));
}

void MyMesh::UpdateMesh(const std::vector<Vector3>& pathPoints) {
    // Each path gets its own curves: keys of an earlier path would bend this one.
    xAnimationCurve.ClearKeys();
    yAnimationCurve.ClearKeys();
    zAnimationCurve.ClearKeys();
    // Emptied before the checks, so a path that fails them leaves no trace of the previous ribbon.
    vertices.clear();
    uvs.clear();
    triangles.clear();
    float total = 0.0f;
    for (size_t k = 1; k < pathPoints.size(); ++k)
        total += Vector3::Distance(pathPoints[k - 1], pathPoints[k]);
    const std::int32_t n = lineSegmentCount;
    if (total > 0.0f && n > 0) {
        float upTo = 0.0f;
        for (size_t k = 0; k < pathPoints.size(); ++k) {
            if (k > 0) upTo += Vector3::Distance(pathPoints[k - 1], pathPoints[k]);
            // Keys sit at the share of length covered so far. The sample path in OnTest has three
            // equal legs, so its keys lie at 0, 1/3, 2/3 and 1.
            const float f = k == 0 ? 0.0f : upTo / total;
            xAnimationCurve.AddKey(f, pathPoints[k].x);
            yAnimationCurve.AddKey(f, pathPoints[k].y);
            zAnimationCurve.AddKey(f, pathPoints[k].z);
        }
        const float count = static_cast<float>(n);
        const float halfWidth = lineWidth / 2.0f;
        // One pair of vertices per segment boundary, both ends included: 10 segments give 22
        // vertices.
        for (std::int32_t j = 0; j <= n; ++j) {
            // The direction at a boundary comes from its two neighbours; at either end the missing
            // neighbour is replaced by the end point itself.
            const Vector3 a = CurvePoint(j == 0 ? 0.0f : static_cast<float>(j - 1) / count);
            const Vector3 b = CurvePoint(j == n ? 1.0f : static_cast<float>(j + 1) / count);
            const Vector3 m = CurvePoint(static_cast<float>(j) / count);
            const Vector3 along = b - a;
            // For a level path this is the direction turned a quarter in the ground plane: (0, 0,
            // 1) gives (1, 0, 0). Normalizing makes the offset exactly half the width.
            const Vector3 d = Vector3(along.z, along.y, -along.x).normalized();
            vertices.push_back(m + d * halfWidth);
            vertices.push_back(m - d * halfWidth);
            // The texture spans the ribbon once from start to end, with v going from 0 to 1 across
            // it.
            const float u = j == n ? 1.0f : static_cast<float>(j) / count;
            uvs.emplace_back(u, 0.0f);
            uvs.emplace_back(u, 1.0f);
        }
        for (std::int32_t j = 0; j < n; ++j) {
            // Boundary j owns vertices 2j and 2j + 1. The first segment gives triangles 0, 2, 1
            // and 1, 2, 3, which run along their shared edge in opposite directions and so face
            // the same way.
            triangles.insert(triangles.end(), {2 * j, 2 * j + 2, 2 * j + 1, 2 * j + 1, 2 * j + 2, 2 * j + 3});
        }
    }
    if (!mesh) return;
    // Clearing first keeps old triangles from pointing past the end of a shorter vertex list.
    mesh->Clear();
    mesh->SetVertices(vertices);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(triangles);
}

// The three list properties return copies, so changing a value read through them does not alter
// the ribbon.
void RegisterMyMesh() {
    platform::Reflect::Class<MyMesh>("MyMesh")
        .Base<platform::MonoBehaviour>()
        .Field("meshFilter", &MyMesh::meshFilter, false)
        .Field("meshRenderer", &MyMesh::meshRenderer, false)
        .Field("mesh", &MyMesh::mesh, false)
        .Field("lineWidth", &MyMesh::lineWidth)
        .Field("lineSegmentCount", &MyMesh::lineSegmentCount)
        .Property("vertices", [](const MyMesh& m) { return m.vertices; })
        .Property("uvs", [](const MyMesh& m) { return m.uvs; })
        .Property("triangles", [](const MyMesh& m) { return m.triangles; })
        .Method("UpdateMesh", &MyMesh::UpdateMesh)
        .Method("OnTest", &MyMesh::OnTest);
}

}  // namespace slg
