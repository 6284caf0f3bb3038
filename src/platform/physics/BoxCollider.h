// BoxCollider: a box of `size` around `center`, both in the object's local space.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/ShapeMath.h"

namespace slg::platform {

class BoxCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center) { center_ = center; }
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size) { size_ = size; }

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;
    bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit& hit) const override;
    bool SphereCast(const Ray& ray, float radius, float maxDistance, bool hitBackfaces, RaycastHit& hit) const override;
    bool OverlapsSphere(const Vector3& center, float radius) const override;
    // The box in world space; false when the transform flattens it to a line.
    bool WorldBox(OrientedBox& box) const;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one;
};

}  // namespace slg::platform
