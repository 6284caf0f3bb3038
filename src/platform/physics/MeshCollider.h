// MeshCollider: the triangles of a mesh as a collision surface. Rays hit the front of its triangles
// (both sides when Physics::queriesHitBackfaces is set); the mesh is read at query time, so edits to
// its vertices count at once.
#pragma once

#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Mesh.h"
#include "platform/physics/Collider.h"

namespace slg::platform {

class MeshCollider final : public Collider {
public:
    const AssetRef<Mesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(AssetRef<Mesh> mesh) { sharedMesh_ = std::move(mesh); }
    // Kept for templates and scripts; queries always use the triangles themselves.
    bool convex() const { return convex_; }
    void SetConvex(bool convex) { convex_ = convex; }

    Bounds bounds() const override;
    // The nearest point on the surface.
    Vector3 ClosestPoint(const Vector3& position) const override;
    bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const override;
    bool SphereCast(const Ray& ray, float radius, float maxDistance, bool hitBackfaces, RaycastHit& hit) const override;
    bool OverlapsSphere(const Vector3& center, float radius) const override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

private:
    struct WorldMesh {
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        Bounds bounds;
        bool mirrored = false;  // a negative-determinant transform turns the winding round
    };
    bool World(WorldMesh& out) const;
    void Corners(const WorldMesh& mesh, size_t triangle, Vector3& a, Vector3& b, Vector3& c) const;

    AssetRef<Mesh> sharedMesh_;
    bool convex_ = false;
};

}  // namespace slg::platform
