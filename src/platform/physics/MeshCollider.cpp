// MeshCollider: per-triangle queries on the mesh placed in world space.
#include "platform/physics/MeshCollider.h"

#include <limits>

#include "platform/assets/AssetRefTraits.h"
#include "platform/physics/ShapeMath.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

// Answers ray, sphere and closest-point queries by testing the triangles of a mesh one after
// another in world space. Each query first has World build a fresh copy of the vertices, triangles
// and bounds, so a moved object or an edited mesh leaves nothing stale. Corners then hands out one
// triangle at a time, with its winding corrected for mirrored transforms. The ray and sphere
// queries use the bounds to give up early, before they walk the triangles.
bool MeshCollider::World(WorldMesh& out) const {
    const Mesh* mesh = sharedMesh_.get();
    if (!mesh || mesh->vertexCount() == 0) return false;
    const Matrix4x4 m = transform()->localToWorldMatrix();
    // A scale such as (-1, 1, 1) has a negative determinant and turns front faces into back faces;
    // Corners undoes that using this flag.
    out.mirrored = m.determinant() < 0.0f;
    out.vertices.clear();
    out.vertices.reserve(mesh->vertices().size());
    for (const Vector3& v : mesh->vertices()) out.vertices.push_back(m.MultiplyPoint3x4(v));
    // Growing from a real vertex keeps the world origin out of the box. The vertex count check
    // above makes front() valid.
    out.bounds = Bounds(out.vertices.front(), Vector3::zero);
    for (const Vector3& v : out.vertices) out.bounds.Encapsulate(v);
    out.triangles = mesh->triangles();
    // Vertices without triangles count as no surface, so bounds() and ClosestPoint() then fall
    // back to the object's position.
    return !out.triangles.empty();
}

void MeshCollider::Corners(const WorldMesh& mesh, size_t triangle, Vector3& a, Vector3& b, Vector3& c) const {
    a = mesh.vertices[static_cast<size_t>(mesh.triangles[triangle * 3])];
    b = mesh.vertices[static_cast<size_t>(mesh.triangles[triangle * 3 + 1])];
    c = mesh.vertices[static_cast<size_t>(mesh.triangles[triangle * 3 + 2])];
    // Exchanging two corners reverses the winding, so the front side faces outwards again under a
    // mirroring transform.
    if (mesh.mirrored) std::swap(b, c);
}

Bounds MeshCollider::bounds() const {
    WorldMesh mesh;
    if (!World(mesh)) return Bounds(transform()->position(), Vector3::zero);
    return mesh.bounds;
}

Vector3 MeshCollider::ClosestPoint(const Vector3& position) const {
    WorldMesh mesh;
    if (!World(mesh)) return transform()->position();
    Vector3 best = position;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t t = 0; t < mesh.triangles.size() / 3; ++t) {
        Vector3 a, b, c;
        Corners(mesh, t, a, b, c);
        const Vector3 p = ShapeMath::ClosestPointOnTriangle(a, b, c, position);
        // Squared distances order the same way as real ones and save a square root per triangle.
        const float d = (p - position).sqrMagnitude();
        if (d < bestDistance) bestDistance = d, best = p;
    }
    return best;
}

bool MeshCollider::IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const {
    WorldMesh mesh;
    if (!World(mesh)) return false;
    float entry = 0.0f;
    if (!mesh.bounds.IntersectRay(ray, entry) || entry > maxDistance) return false;
    bool found = false;
    float nearest = maxDistance;
    for (size_t t = 0; t < mesh.triangles.size() / 3; ++t) {
        Vector3 a, b, c, barycentric;
        Corners(mesh, t, a, b, c);
        ShapeHit shape;
        if (!ShapeMath::RayTriangle(ray, a, b, c, nearest, hitBackfaces, shape, &barycentric)) continue;
        // hit.distance belongs to this call only once found is set. On a tie the earlier triangle
        // stays.
        if (found && shape.distance >= hit.distance) continue;
        // Corners exchanged b and c, so the weights go back to the mesh's own vertex order: (0.2,
        // 0.5, 0.3) becomes (0.2, 0.3, 0.5).
        if (mesh.mirrored) std::swap(barycentric.y, barycentric.z);
        hit = {shape.point,         shape.normal,
               shape.distance,      Ref<Collider>(const_cast<MeshCollider*>(this)),
               static_cast<int>(t), barycentric};
        nearest = shape.distance;
        found = true;
    }
    return found;
}

bool MeshCollider::SphereCast(const Ray& ray, float radius, float maxDistance, bool hitBackfaces,
                              RaycastHit& hit) const {
    WorldMesh mesh;
    if (!World(mesh)) return false;
    Bounds grown = mesh.bounds;
    // The box must cover every position where the sphere's centre could touch the mesh, hence one
    // radius on either side.
    grown.Expand(radius * 2.0f);
    float entry = 0.0f;
    if (!grown.IntersectRay(ray, entry) || entry > maxDistance) return false;
    // A sphere already touching the surface reports nothing, like a ray starting inside a solid.
    for (size_t t = 0; t < mesh.triangles.size() / 3; ++t) {
        Vector3 a, b, c;
        Corners(mesh, t, a, b, c);
        // One such triangle ends the whole cast. With radius 0.5 a triangle 0.4 away gives 0.16 <
        // 0.25 and stops it; one exactly 0.5 away does not.
        if ((ShapeMath::ClosestPointOnTriangle(a, b, c, ray.origin) - ray.origin).sqrMagnitude() <
            radius * radius)
            return false;
    }
    bool found = false;
    float nearest = maxDistance;
    for (size_t t = 0; t < mesh.triangles.size() / 3; ++t) {
        Vector3 a, b, c;
        Corners(mesh, t, a, b, c);
        ShapeHit shape;
        if (!ShapeMath::SphereCastTriangle(ray, radius, a, b, c, nearest, hitBackfaces, shape)) continue;
        if (found && shape.distance >= hit.distance) continue;
        hit = {shape.point,         shape.normal,
               shape.distance,      Ref<Collider>(const_cast<MeshCollider*>(this)),
               static_cast<int>(t), {}};
        nearest = shape.distance;
        found = true;
    }
    return found;
}

bool MeshCollider::OverlapsSphere(const Vector3& center, float radius) const {
    WorldMesh mesh;
    // Both this test and the one per triangle let mere touching count as overlap. Only the surface
    // matters: a sphere inside a closed mesh that reaches no triangle does not overlap.
    if (!World(mesh) || mesh.bounds.SqrDistance(center) > radius * radius) return false;
    for (size_t t = 0; t < mesh.triangles.size() / 3; ++t) {
        Vector3 a, b, c;
        Corners(mesh, t, a, b, c);
        if ((ShapeMath::ClosestPointOnTriangle(a, b, c, center) - center).sqrMagnitude() <= radius * radius)
            return true;
    }
    return false;
}

void MeshCollider::Reflection::Register() {
    Reflect::Class<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("sharedMesh", &MeshCollider::sharedMesh_)
        .Field("convex", &MeshCollider::convex_);
}

}  // namespace slg::platform
