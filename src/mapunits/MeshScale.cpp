// MeshScale: quarter turns per sub-mesh, the saved shape and mesh swaps.
#include "mapunits/MeshScale.h"

#include <algorithm>

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg {

using platform::Vector3;

namespace {
// Rewrites a mesh's vertices in quarter turns, and also swaps meshes and sets a scale parameter on
// materials. Init saves the vertices in oldVertices; SetMeshAngle turns that saved copy once
// through ChangeVerticeAngle, then repeats on the mesh's current vertices until the angle is
// reached. Init therefore has to run before the first SetMeshAngle, and again after SetMesh, which
// leaves the saved shape as it was.
constexpr int kTurnsForAFullCircle = 4;
}  // namespace

// Looks a part up only while its reference is empty, so repeated calls are cheap and a part that
// was missing earlier can still be found.
void MeshScale::FindParts() {
    if (!meshFilter)
        meshFilter = platform::Ref<platform::MeshFilter>(gameObject()->GetComponent<platform::MeshFilter>());
    if (!meshCollider)
        meshCollider =
            platform::Ref<platform::MeshCollider>(gameObject()->GetComponent<platform::MeshCollider>());
}

platform::AssetRef<platform::Mesh> MeshScale::TargetMesh() {
    FindParts();
    platform::MeshFilter* filter = meshFilter.get();
    return filter ? filter->mesh() : platform::AssetRef<platform::Mesh>();
}

void MeshScale::Init() {
    rootPos = transform()->position();
    // Dropping both references makes TargetMesh look the components up afresh.
    meshFilter.reset();
    meshCollider.reset();
    platform::AssetRef<platform::Mesh> mesh = TargetMesh();
    oldVertices = mesh ? mesh->vertices() : std::vector<Vector3>();
    changeVertices = oldVertices;
}

void MeshScale::ChangeVerticeAngle(const std::vector<Vector3>& vertices) {
    platform::AssetRef<platform::Mesh> mesh = TargetMesh();
    if (!mesh) return;
    // Starting from a full copy lets vertices that belong to no sub-mesh keep their place.
    changeVertices = vertices;
    // Each vertex turns with the first sub-mesh that uses it; ranges need not follow one another.
    std::vector<bool> turned(vertices.size(), false);
    const platform::Transform* t = transform();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const platform::SubMeshDescriptor d = mesh->GetSubMesh(s);
        const int first = std::max(0, d.firstVertex);
        // The range is cut to the given list, which may be shorter than the sub-mesh expects.
        const int end = std::min<int>(d.firstVertex + d.vertexCount, static_cast<int>(vertices.size()));
        if (first >= end) continue;
        // The box starts at the first vertex rather than the origin, which would otherwise be
        // counted in. It is measured on the input, so vertices already turned with an earlier
        // sub-mesh still count at their old place.
        platform::Bounds box(vertices[static_cast<size_t>(first)], Vector3());
        for (int v = first; v < end; ++v) box.Encapsulate(vertices[static_cast<size_t>(v)]);
        const Vector3 centre = t->TransformPoint(box.center);
        // The height of the pivot can be 0 because a turn about the vertical axis leaves y
        // unchanged.
        const Vector3 pivot(centre.x, 0.0f, centre.z);
        for (int v = first; v < end; ++v) {
            if (turned[static_cast<size_t>(v)]) continue;
            turned[static_cast<size_t>(v)] = true;
            const Vector3 w = t->TransformPoint(vertices[static_cast<size_t>(v)]) - pivot;
            // The turn happens in world space: an offset of (0, 0, 1) from the pivot becomes (1,
            // 0, 0), and (1, 0, 0) becomes (0, 0, -1). The result goes back to local space for the
            // mesh.
            changeVertices[static_cast<size_t>(v)] =
                t->InverseTransformPoint(Vector3(w.z, w.y, -w.x) + pivot);
        }
    }
    mesh->SetVertices(changeVertices);
    mesh->RecalculateBounds();
    // Comes after the new vertices are in, so that the collider takes up the turned shape.
    if (platform::MeshCollider* collider = meshCollider.get()) collider->SetSharedMesh(mesh);
}

void MeshScale::SetMeshAngle(float angle) {
    ChangeVerticeAngle(oldVertices);
    // One turn is already done, so this counts the rest. Below 90 three more complete the circle,
    // which brings back the saved shape; 90 up to 180 needs none; 180 gives 2 - 1 = 1 and 270
    // gives 3 - 1 = 2. Angles between the quarters round down.
    int more = 0;
    if (angle < 90.0f)
        more = kTurnsForAFullCircle - 1;
    else if (angle >= 180.0f)
        more = std::max(1, static_cast<int>(angle / 90.0f) - 1);
    for (int i = 0; i < more; ++i) {
        platform::AssetRef<platform::Mesh> mesh = TargetMesh();
        if (!mesh) return;
        // A copy of the result so far, since each further turn builds on the one before.
        const std::vector<Vector3> current = mesh->vertices();
        ChangeVerticeAngle(current);
    }
}

void MeshScale::SetMeshScale(float scale) {
    auto* renderer = gameObject()->GetComponent<platform::Renderer>();
    if (!renderer) return;
    for (const auto& material : renderer->sharedMaterials())
        if (material) material->SetFloat("_MeshScale", scale);
}

void MeshScale::SetMesh(platform::AssetRef<platform::Mesh> mesh) {
    FindParts();
    if (platform::MeshFilter* filter = meshFilter.get()) {
        // Only the first swap goes through SetMesh and later ones through SetSharedMesh; without a
        // filter bInit stays false, so the first swap is still to come.
        if (!bInit) {
            filter->SetMesh(mesh);
            bInit = true;
        } else {
            filter->SetSharedMesh(mesh);
        }
    }
    if (platform::MeshCollider* collider = meshCollider.get()) collider->SetSharedMesh(mesh);
}

void RegisterMeshScale() {
    platform::Reflect::Class<MeshScale>("MeshScale")
        .Base<platform::MonoBehaviour>()
        .Field("rootPos", &MeshScale::rootPos, false)
        .Field("meshFilter", &MeshScale::meshFilter, false)
        .Field("meshCollider", &MeshScale::meshCollider, false)
        .Field("oldVertices", &MeshScale::oldVertices, false)
        .Field("changeVertices", &MeshScale::changeVertices, false)
        .Field("tempVertices", &MeshScale::tempVertices, false)
        .Field("bMeshShow", &MeshScale::bMeshShow)
        .Field("bInit", &MeshScale::bInit, false)
        .Method("Init", &MeshScale::Init)
        .Method("SetMeshAngle", &MeshScale::SetMeshAngle)
        .Method("ChangeVerticeAngle", &MeshScale::ChangeVerticeAngle)
        .Method("SetMeshScale", &MeshScale::SetMeshScale)
        .Method("SetMesh", &MeshScale::SetMesh)
        .Method("SetMeshShow", &MeshScale::SetMeshShow)
        .Method("GetMeshShow", &MeshScale::GetMeshShow);
}

}  // namespace slg
