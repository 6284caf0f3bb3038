// Plane: the points p with Dot(normal, p) + distance == 0 (normal is a unit vector).
#pragma once

#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace slg::platform {

struct Plane {
    Vector3 normal = Vector3::up;
    float distance = 0.0f;

    Plane() = default;
    Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    Plane(const Vector3& inNormal, const Vector3& inPoint);
    // The plane through three points, its normal by the left-hand winding a -> b -> c.
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);

    void SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint);
    float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
    // True when the point is on the side the normal points to.
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const;
    Vector3 ClosestPointOnPlane(const Vector3& point) const;
    void Flip() {
        normal = -normal;
        distance = -distance;
    }
    Plane flipped() const { return Plane{-normal, -distance}; }
    // Where the ray meets the plane. Returns false when parallel (enter = 0) or when the plane lies
    // behind the origin (enter is then negative).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace slg::platform
