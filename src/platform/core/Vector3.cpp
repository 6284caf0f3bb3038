// Vector3: the non-inline operations and constants.
#include "platform/core/Vector3.h"

#include <fmt/format.h>

#include "platform/core/Mathf.h"

namespace slg::platform {

// Supplies the Vector3 constants and the longer operations: angles, projection, limited steps and
// smoothing. Several build on each other: ProjectOnPlane subtracts what Project returns,
// SignedAngle signs the result of Angle with a cross product, and SmoothDamp caps its pull through
// ClampMagnitude. Inputs that have no direction get a defined fallback in the methods that divide
// by a length. The only argument changed is the caller's velocity in SmoothDamp.
const Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
const Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
const Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
const Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
const Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
const Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
const Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
const Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

Vector3 Vector3::normalized() const {
    float m = magnitude();
    // Anything no longer than 1e-5 counts as having no direction and yields zero.
    if (m > kEpsilon) return *this / m;
    return zero;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // Keeps a zero-length input from dividing by zero; the angle is then 0.
    if (denominator < 1e-15f) return 0.0f;
    // Keeps rounding errors from leaving the domain of acos.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float unsignedAngle = Angle(from, to);
    // The cross product is perpendicular to both inputs, and its side relative to axis sets the
    // sign. From right to up it is (0, 0, 1): +90 about forward, -90 about back.
    return unsignedAngle * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sqr = v.sqrMagnitude();
    // Only vectors over the limit are rescaled; shorter ones come back unchanged.
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 delta = target - current;
    float sqr = delta.sqrMagnitude();
    // Arrival returns the target itself, so repeated steps end exactly there with no overshoot.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqr) * maxDistanceDelta;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqr = Dot(onNormal, onNormal);
    // A normal of almost no length gives zero, which makes ProjectOnPlane return v unchanged.
    if (sqr < Mathf::Epsilon) return zero;
    // Dividing by the squared length means onNormal need not be a unit vector: (2, 3, 0) onto (2,
    // 0, 0) is 4 / 4 times the normal, (2, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    // The normal must have unit length, as it is not normalised here.
    return direction - normal * (2.0f * Dot(direction, normal));
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    // Directions turn along the great circle; lengths blend linearly.
    t = Mathf::Clamp01(t);
    float lengthA = a.magnitude();
    float lengthB = b.magnitude();
    // Without a direction on one side there is nothing to turn, so blend in a straight line.
    if (lengthA < kEpsilon || lengthB < kEpsilon) return LerpUnclamped(a, b, t);
    Vector3 unitA = a / lengthA;
    Vector3 unitB = b / lengthB;
    float cosine = Mathf::Clamp(Dot(unitA, unitB), -1.0f, 1.0f);
    float angle = std::acos(cosine) * t;
    // Removes the part of unitB along unitA, leaving the perpendicular direction to turn towards.
    Vector3 relative = (unitB - unitA * cosine);
    // Parallel or opposite inputs leave no such direction, so no plane of rotation is defined.
    if (relative.sqrMagnitude() < kEpsilon * kEpsilon) return LerpUnclamped(a, b, t);
    relative.Normalize();
    // Halfway from (1, 0, 0) to (0, 2, 0) the angle is 45 degrees and the length 1.5, giving about
    // (1.06, 1.06, 0).
    Vector3 direction = unitA * std::cos(angle) + relative * std::sin(angle);
    return direction * Mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The lower bound keeps the division below finite.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Shortens the offset being damped, which limits the speed of the approach; clampedTarget is
    // then the nearer point aimed at.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 clampedTarget = current - change;
    Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // Stops at the target once the step has crossed it, and clears the velocity so the next call
    // does not carry on past it.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = zero;
    }
    return output;
}

std::string Vector3::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z);
}

}  // namespace slg::platform
