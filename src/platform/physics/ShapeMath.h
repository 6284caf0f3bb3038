// ShapeMath: ray and swept-sphere intersection with the collision shapes (oriented boxes, spheres,
// triangles, capsules) and closest points on them. All in world space, distances along unit rays.
// Queries that start inside or touching a solid shape report no hit, as the engine's physics does.
#pragma once

#include <array>

#include "platform/core/Matrix4x4.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace slg::platform {

// A box with unit axes (its rotation) and half extents along them.
struct OrientedBox {
    Vector3 center;
    std::array<Vector3, 3> axes{Vector3::right, Vector3::up, Vector3::forward};
    Vector3 halfExtents;

    // The box of local `center` and `size` under a transform matrix (rotation and scale; a skewing
    // matrix is approximated by its column lengths). False when the matrix flattens two or more axes.
    static bool FromMatrix(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size,
                           OrientedBox& out);
    // The point in the box's frame (coordinates along its axes from the centre).
    Vector3 ToLocal(const Vector3& world) const;
    Vector3 ToWorld(const Vector3& local) const;
    std::array<Vector3, 8> Corners() const;
};

struct ShapeHit {
    float distance = 0.0f;
    Vector3 point;   // where the ray (or the swept sphere) touches the shape
    Vector3 normal;  // the shape's surface normal there, facing the query
};

class ShapeMath {
  public:
    static bool RayBox(const Ray& ray, const OrientedBox& box, float maxDistance, ShapeHit& hit);
    static bool RaySphere(const Ray& ray, const Vector3& center, float radius, float maxDistance,
                          ShapeHit& hit);
    // A triangle counts from its front (clockwise seen from the front, the engine's winding) unless
    // twoSided. barycentric receives (1 - u - v, u, v) for the corners a, b, c.
    static bool RayTriangle(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c,
                            float maxDistance, bool twoSided, ShapeHit& hit, Vector3* barycentric = nullptr);
    // Distance along a unit direction to a capsule (segment a-b grown by radius); false when missed
    // or when the origin is inside.
    static bool RayCapsule(const Vector3& origin, const Vector3& direction, const Vector3& a,
                           const Vector3& b, float radius, float& distance);

    // A sphere of `radius` moved along the ray.
    static bool SphereCastBox(const Ray& ray, float radius, const OrientedBox& box, float maxDistance,
                              ShapeHit& hit);
    static bool SphereCastSphere(const Ray& ray, float radius, const Vector3& center, float sphereRadius,
                                 float maxDistance, ShapeHit& hit);
    static bool SphereCastTriangle(const Ray& ray, float radius, const Vector3& a, const Vector3& b,
                                   const Vector3& c, float maxDistance, bool twoSided, ShapeHit& hit);

    static Vector3 ClosestPointOnBox(const OrientedBox& box, const Vector3& point);
    static Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& point);
    static Vector3 ClosestPointOnTriangle(const Vector3& a, const Vector3& b, const Vector3& c,
                                          const Vector3& point);
};

}  // namespace slg::platform
