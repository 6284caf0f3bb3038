// Vector2: the non-inline operations and constants.
#include "platform/core/Vector2.h"

#include <fmt/format.h>

#include "platform/core/Mathf.h"

namespace slg::platform {

// Supplies the Vector2 constants and the operations too long to sit inline. Lerp clamps its factor
// and passes on to the inline LerpUnclamped, SignedAngle adds a sign to Angle, and SmoothDamp
// limits its speed through ClampMagnitude. Nothing is remembered between calls: the velocity of
// SmoothDamp lives with the caller, who passes the same variable in again on the next step.
const Vector2 Vector2::zero{0.0f, 0.0f};
const Vector2 Vector2::one{1.0f, 1.0f};
const Vector2 Vector2::up{0.0f, 1.0f};
const Vector2 Vector2::down{0.0f, -1.0f};
const Vector2 Vector2::left{-1.0f, 0.0f};
const Vector2 Vector2::right{1.0f, 0.0f};

Vector2 Vector2::normalized() const {
    float m = magnitude();
    // Lengths up to 1e-5 give zero instead of a division by nearly nothing. (3, 4) has length 5
    // and becomes (0.6, 0.8).
    if (m > kEpsilon) return *this / m;
    return zero;
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    // One root of the product equals the product of both lengths.
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // A zero vector has no direction, so the angle reads as 0 instead of dividing by zero.
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    float unsignedAngle = Angle(from, to);
    // The 2D cross product gives the side: from (1, 0) to (0, 1) it is 1, so the result is +90.
    float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return unsignedAngle * sign;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    float sqr = v.sqrMagnitude();
    // Comparing squares spares the root for short vectors. (3, 4) limited to 2 becomes (0.6, 0.8)
    // * 2 = (1.2, 1.6).
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 delta = target - current;
    float sqr = delta.sqrMagnitude();
    // The test for zero also guards the division below. A negative step skips the arrival test and
    // moves away from the target.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqr) * maxDistanceDelta;
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
    // Holds for a unit-length normal: (1, -1) against (0, 1) has dot -1 and gives (1, 1).
    return direction - normal * (2.0f * Dot(direction, normal));
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // Damp the vector as a whole so the speed limit applies to its length, not per axis.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling exp: for x = 1 the divisor is 2.715, so decay is about
    // 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector2 clampedTarget = current - change;
    // Must be computed before currentVelocity is overwritten, since it needs the old velocity.
    Vector2 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector2 output = clampedTarget + (change + temp) * decay;
    // A positive dot means the step went past the target, so it lands there and stops.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = zero;
    }
    return output;
}

std::string Vector2::ToString() const {
    return fmt::format("({:.2f}, {:.2f})", x, y);
}

}  // namespace slg::platform
