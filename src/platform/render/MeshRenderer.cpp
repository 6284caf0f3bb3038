// MeshRenderer: bounds from the filter.
#include "platform/render/MeshRenderer.h"

#include "platform/reflect/Reflect.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/WorldRaster.h"
#include "platform/render/WorldShaders.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

// Turns the mesh of the object's MeshFilter into world-space triangles for the raster, and reports
// its bounds and queue. The filter is looked up anew on each call, so a swapped mesh shows at the
// next draw without any notification. Vertices are transformed and tinted once, then each sub-mesh
// picks a material and indexes into that common list. Without a filter or mesh nothing is drawn.
Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Bounds(transform()->position(), Vector3::zero);
    return WorldBounds(filter->sharedMesh()->bounds());
}

void MeshRenderer::DrawWorld(WorldRaster& raster) {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return;
    const Mesh& mesh = *filter->sharedMesh();
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    const auto& vertices = mesh.vertices();
    const auto& colors = mesh.colors32();
    const auto& uvs = mesh.uv();
    const Color tint = DrawColor();
    std::vector<WorldVertex> world(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        world[i].position = toWorld.MultiplyPoint3x4(vertices[i]);
        world[i].color = (colors.empty() ? Color(1, 1, 1, 1) : Color(colors[i])) * tint;
        if (!uvs.empty()) world[i].uv = uvs[i];
    }
    const auto& materials = sharedMaterials();
    // One flag serves the whole mesh: the default queue 2000 gives false, a "_Queue" of 3000 gives
    // true, and 2500 itself counts as transparent.
    const bool transparent = renderQueue() >= 2500;
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
        WorldTexture texture;
        // Holds a reference to the texture while the sub-mesh draws, because the WorldTexture is
        // given just the raw pointer from keep.get().
        AssetRef<Texture2D> keep;
        WorldFragment fragment;
        if (!materials.empty()) {
            // Clamps to the last material: with two materials, sub-mesh 3 takes min(3, 1) = 1. The
            // emptiness check above matters, as size() - 1 would wrap around at zero.
            const auto& material = materials[std::min(static_cast<size_t>(sub), materials.size() - 1)];
            if (material) {
                keep = propertyBlock().HasTexture("_MainTex") ? propertyBlock().GetTexture("_MainTex")
                                                              : material->mainTexture();
                texture = {keep.get(), material->mainTextureOffset(), material->mainTextureScale()};
                fragment = WorldShaders::For(*material);
                // The pointer refers to this iteration's local fragment, so it is valid only until
                // the sub-mesh is finished.
                if (fragment) texture.fragment = &fragment;
            }
        }
        const auto& triangles = mesh.GetTriangles(sub);
        // Stops before an incomplete trailing triple: 8 indices give triangles at t = 0 and t = 3,
        // and at t = 6 the test 8 < 8 fails.
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            raster.DrawTriangle(world[static_cast<size_t>(triangles[t])],
                                world[static_cast<size_t>(triangles[t + 1])],
                                world[static_cast<size_t>(triangles[t + 2])], texture, !transparent);
    }
}

int MeshRenderer::renderQueue() const {
    // Materials may name their queue as the float "_Queue" (3000 for transparent ones).
    const AssetRef<Material> material = sharedMaterial();
    if (material && material->HasProperty("_Queue")) return static_cast<int>(material->GetFloat("_Queue"));
    return 2000;
}

void MeshRenderer::Reflection::Register() {
    Reflect::Class<MeshRenderer>("MeshRenderer").Base<Renderer>();
}

}  // namespace slg::platform
