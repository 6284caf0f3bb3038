// MeshFilter: mesh instancing.
#include "platform/render/MeshFilter.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Keeps one mesh reference plus a flag telling whether that mesh belongs to this filter, and
// copies a mesh only when its own version is first asked for. SetSharedMesh lowers the flag,
// mesh() copies and raises it, and SetMesh raises it for a non-empty mesh. CopyMesh rebuilds the
// lists through the setters and then recomputes the bounds from them.
std::shared_ptr<Mesh> MeshFilter::CopyMesh(const Mesh& source, std::string name) {
    auto copy = std::make_shared<Mesh>(std::move(name));
    copy->SetVertices(source.vertices());
    copy->SetUVs(source.uv());
    copy->SetNormals(source.normals());
    copy->SetColors(source.colors32());
    // The sub-mesh count is set before the loop so that each index passed to SetTriangles already
    // exists.
    copy->SetSubMeshCount(source.subMeshCount());
    for (int i = 0; i < source.subMeshCount(); ++i) copy->SetTriangles(source.GetTriangles(i), i);
    copy->RecalculateBounds();
    return copy;
}

void MeshFilter::SetSharedMesh(AssetRef<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    instanced_ = false;
}

AssetRef<Mesh> MeshFilter::mesh() {
    if (instanced_ && sharedMesh_) return sharedMesh_;
    std::shared_ptr<Mesh> own = sharedMesh_ ? CopyMesh(*sharedMesh_, sharedMesh_->name() + " Instance")
                                            : std::make_shared<Mesh>("Mesh");
    sharedMesh_ = AssetRef<Mesh>(own);
    // From here sharedMesh() returns the copy too, and repeated calls return this same mesh rather
    // than copying again.
    instanced_ = true;
    return sharedMesh_;
}

void MeshFilter::SetMesh(AssetRef<Mesh> mesh) {
    // An assigned mesh becomes this filter's own: later reads of `mesh` return it unchanged.
    sharedMesh_ = std::move(mesh);
    // Assigning an empty reference leaves the flag false, so the next mesh() call creates a new
    // empty mesh.
    instanced_ = static_cast<bool>(sharedMesh_);
}

void MeshFilter::Reflection::Register() {
    Reflect::Class<MeshFilter>("MeshFilter")
        .Base<Component>()
        .Field("m_Mesh", &MeshFilter::sharedMesh_)
        .Property(
            "sharedMesh", [](const MeshFilter& f) { return f.sharedMesh(); }, &MeshFilter::SetSharedMesh)
        .Property("mesh", &MeshFilter::mesh, &MeshFilter::SetMesh);
}

}  // namespace slg::platform
