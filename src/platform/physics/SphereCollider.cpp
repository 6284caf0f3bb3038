// SphereCollider: queries on the world sphere.
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/ShapeMath.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

// Answers sphere queries in world space by deriving the centre and radius from the transform on
// each call, so nothing needs refreshing when the object moves. Ray and sweep tests go to
// ShapeMath, and its ShapeHit is copied into the RaycastHit; bounds, closest point and overlap are
// worked out here. The caller's hit is written only on success.
Vector3 SphereCollider::worldCenter() const {
    return transform()->TransformPoint(center_);
}

float SphereCollider::worldRadius() const {
    const Vector3 s = transform()->lossyScale();
    // The absolute values keep the radius from turning negative under a mirroring scale: radius
    // 0.5 with scale (1, -3, 2) gives 1.5.
    return std::fabs(radius_) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
    const float r = worldRadius();
    return Bounds(worldCenter(), Vector3(r, r, r) * 2.0f);
}

Vector3 SphereCollider::ClosestPoint(const Vector3& position) const {
    const Vector3 c = worldCenter();
    const Vector3 away = position - c;
    const float r = worldRadius();
    // A point inside or on the sphere is its own closest point. This also keeps a zero offset from
    // reaching normalized().
    if (away.sqrMagnitude() <= r * r) return position;
    return c + away.normalized() * r;
}

bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, bool, RaycastHit& hit) const {
    ShapeHit shape;
    if (!ShapeMath::RaySphere(ray, worldCenter(), worldRadius(), maxDistance, shape)) return false;
    hit = {shape.point, shape.normal, shape.distance, Ref<Collider>(const_cast<SphereCollider*>(this)), -1,
           {}};
    return true;
}

bool SphereCollider::SphereCast(const Ray& ray, float radius, float maxDistance, bool,
                                RaycastHit& hit) const {
    ShapeHit shape;
    if (!ShapeMath::SphereCastSphere(ray, radius, worldCenter(), worldRadius(), maxDistance, shape))
        return false;
    hit = {shape.point, shape.normal, shape.distance, Ref<Collider>(const_cast<SphereCollider*>(this)), -1,
           {}};
    return true;
}

bool SphereCollider::OverlapsSphere(const Vector3& center, float radius) const {
    const float reach = radius + worldRadius();
    // Comparing squares avoids a square root; spheres that just touch count as overlapping.
    return (center - worldCenter()).sqrMagnitude() <= reach * reach;
}

void SphereCollider::Reflection::Register() {
    Reflect::Class<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center_)
        .Field("radius", &SphereCollider::radius_);
}

}  // namespace slg::platform
