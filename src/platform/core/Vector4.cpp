// Vector4: the non-inline operations and constants.
#include "platform/core/Vector4.h"

#include <fmt/format.h>

#include "platform/core/Mathf.h"

namespace slg::platform {

// Supplies the Vector4 constants and the operations not kept inline. All four components count
// alike: w takes part in lengths, limits and steps just as x does.
const Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
const Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

Vector4 Vector4::normalized() const {
    float m = magnitude();
    // Lengths up to 1e-5 give zero rather than a huge or undefined quotient.
    if (m > kEpsilon) return *this / m;
    return zero;
}

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector4 Vector4::Min(const Vector4& a, const Vector4& b) {
    // When one operand is NaN, fmin picks the other.
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z), std::fmin(a.w, b.w)};
}

Vector4 Vector4::Max(const Vector4& a, const Vector4& b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z), std::fmax(a.w, b.w)};
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    Vector4 delta = target - current;
    float sqr = delta.sqrMagnitude();
    // Returns the target exactly when it is within reach; the zero test also protects the division
    // below.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta / std::sqrt(sqr) * maxDistanceDelta;
}

std::string Vector4::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w);
}

}  // namespace slg::platform
