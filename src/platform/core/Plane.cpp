// Plane: construction from points and the ray intersection.
#include "platform/core/Plane.h"

#include <cmath>

namespace slg::platform {

// Builds planes from a point or three points by solving the plane equation for distance, and
// answers side, projection and ray queries through the signed distance.
Plane::Plane(const Vector3& inNormal, const Vector3& inPoint) {
    SetNormalAndPosition(inNormal, inPoint);
}

Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c) {
    normal = Vector3::Cross(b - a, c - a).normalized();
    distance = -Vector3::Dot(normal, a);
}

void Plane::SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint) {
    normal = inNormal.normalized();
    distance = -Vector3::Dot(normal, inPoint);
}

bool Plane::SameSide(const Vector3& a, const Vector3& b) const {
    float da = GetDistanceToPoint(a);
    float db = GetDistanceToPoint(b);
    // A point exactly on the plane counts with the negative side, which agrees with GetSide.
    return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
}

Vector3 Plane::ClosestPointOnPlane(const Vector3& point) const {
    return point - normal * GetDistanceToPoint(point);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float denominator = Vector3::Dot(ray.direction, normal);
    // Puts origin + direction * enter into the plane equation and solves for enter. From height 5
    // straight down onto the ground plane, -5 / -1 gives 5.
    float numerator = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(denominator) < 1e-12f) {
        enter = 0.0f;
        return false;
    }
    enter = numerator / denominator;
    return enter > 0.0f;
}

}  // namespace slg::platform
