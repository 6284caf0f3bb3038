// SphereCollider: a sphere of `radius` around `center` in local space; the object's largest absolute
// scale axis scales the radius, as the engine does.
#pragma once

#include "platform/physics/Collider.h"

namespace slg::platform {

class SphereCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center) { center_ = center; }
    float radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }

    Vector3 worldCenter() const;
    float worldRadius() const;

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;
    bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const override;
    bool SphereCast(const Ray& ray, float radius, float maxDistance, bool hitBackfaces, RaycastHit& hit) const override;
    bool OverlapsSphere(const Vector3& center, float radius) const override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace slg::platform
