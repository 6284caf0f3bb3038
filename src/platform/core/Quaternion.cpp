// Quaternion: rotation algebra and the Euler conversions (z, then x, then y).
#include "platform/core/Quaternion.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Mathf.h"

namespace slg::platform {

// Builds, combines, blends and reads back rotations, taking and returning angles in degrees but
// working in radians. Euler, AngleAxis, LookRotation and FromToRotation produce quaternions that
// the product operators compose or apply to vectors, and eulerAngles and ToAngleAxis turn them
// back into angles. Slerp, Lerp and RotateTowards go through the unclamped blends, which end in
// normalized(). Degenerate input such as a zero axis falls back to identity, a constant that is
// ready before dynamic static initialisers run.
const Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

namespace {
float NormalizeDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative remainder such as -1e-6 rounds to exactly 360 when 360 is added, so this
    // second wrap keeps the result below 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

// Builds a quaternion from an orthonormal basis given as matrix columns (right, up, forward).
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    float m00 = right.x, m01 = up.x, m02 = forward.x;
    float m10 = right.y, m11 = up.y, m12 = forward.y;
    float m20 = right.z, m21 = up.z, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // The diagonal tells which component is large enough to divide by. Here trace = 4w² - 1, so a
    // positive trace puts s = 4w above 2; otherwise the largest diagonal entry picks x, y or z. A
    // half turn about up has diagonal -1, 1, -1 and trace -1, so the third branch gives s = 4 and
    // y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.normalized();
}
}  // namespace

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v), the expanded form of q v q^-1.
    Vector3 q{x, y, z};
    // The shortcut holds only for a unit quaternion, since nothing here divides by the length.
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

bool Quaternion::operator==(const Quaternion& o) const {
    return Dot(*this, o) > 1.0f - kEpsilon;
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    if (m < Mathf::Epsilon) return identity;
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    float hx = xDegrees * Mathf::Deg2Rad * 0.5f;
    float hy = yDegrees * Mathf::Deg2Rad * 0.5f;
    float hz = zDegrees * Mathf::Deg2Rad * 0.5f;
    Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
    Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
    Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
    // The rightmost factor turns first, giving z, x, y. eulerAngles reads its matrix terms for
    // this exact order, so the two must change together.
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
    // The rotation matrix of y*x*z has m12 = -sin(x), m02/m22 give y and m10/m11 give z.
    Quaternion q = normalized();
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    float sinX = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Beyond about 89.2 degrees of pitch, m02 and m22 both shrink towards zero with cos(x), and
    // atan2 would mostly read rounding noise.
    if (std::fabs(sinX) < 0.9999f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ex = std::asin(sinX);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so z is taken as 0.
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m01 = 2.0f * (q.x * q.y - q.w * q.z);
        ex = sinX > 0.0f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        // Looking down, m01 and m00 are the sine and cosine of y - z; looking up, -m01 and m00 are
        // those of y + z. Euler(90, 50, 20) therefore reads back as (90, 30, 0), which is the same
        // rotation.
        ey = sinX > 0.0f ? std::atan2(m01, m00) : std::atan2(-m01, m00);
        ez = 0.0f;
    }
    return {NormalizeDegrees(ex * Mathf::Rad2Deg), NormalizeDegrees(ey * Mathf::Rad2Deg),
            NormalizeDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 unit = axis.normalized();
    if (unit.sqrMagnitude() == 0.0f) return identity;
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = normalized();
    // q and -q are the same rotation; choosing w >= 0 keeps the angle within 0..180, so 270
    // degrees about up reads as 90 about down.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(1.0f - q.w * q.w);
    axis = s < 0.0001f ? Vector3::right : Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity;
    Vector3 right = Vector3::Cross(upwards, f);
    if (right.sqrMagnitude() < 1e-12f) {
        // Up parallel to forward: any right works; pick one perpendicular to forward.
        return FromToRotation(Vector3::forward, f);
    }
    right.Normalize();
    // f and right are perpendicular unit vectors, so this is already unit length; upwards itself
    // may lean towards f and would not give an orthonormal basis.
    Vector3 up = Vector3::Cross(f, right);
    return FromBasis(right, up, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    float cosine = Vector3::Dot(a, b);
    if (cosine > 1.0f - 1e-6f) return identity;
    // For opposite vectors the cross product and 1 + cosine both vanish, so a half turn about a
    // perpendicular axis is used; up replaces right when a lies along right.
    if (cosine < -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 axis = Vector3::Cross(a, b);
    // This is the half-angle quaternion scaled by 2cos(angle / 2), so normalising it avoids
    // trigonometry. At 90 degrees the axis length and w are both 1, and both become 0.7071.
    Quaternion q{axis.x, axis.y, axis.z, 1.0f + cosine};
    return q.normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n < Mathf::Epsilon) return identity;
    // Dividing the conjugate by the squared length makes this a true inverse even when q is not
    // unit length.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    // Differences under roughly 0.16 degrees read as exactly 0, which is what RotateTowards tests
    // before dividing by the angle.
    if (dot > 1.0f - kEpsilon) return 0.0f;
    return std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float cosine = Dot(a, b);
    Quaternion end = b;
    if (cosine < 0.0f) {  // take the short way round
        cosine = -cosine;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa, wb;
    // Near-equal rotations make sin(angle) almost zero, so plain linear weights replace the
    // division.
    if (cosine > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float angle = std::acos(cosine);
        float s = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    Quaternion q{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb};
    return q.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Flipping b's sign when the dot product is negative blends along the shorter arc.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    Quaternion q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                 a.w + (b.w * sign - a.w) * t};
    return q.normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // Capping at 1 prevents overshoot: a 10 degree step across 40 gives t = 0.25. A negative step
    // gives a negative t and turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::string Quaternion::ToString() const {
    return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", x, y, z, w);
}

}  // namespace slg::platform
