// Vector3: a 3D vector of floats. y is up; the coordinate system is left-handed (z forward).
#pragma once

#include <cmath>
#include <string>

#include "platform/core/Vector2.h"

namespace slg::platform {

// Three floats with value semantics and arithmetic per component, convertible to and from Vector2
// without a cast. Lengths, distance and equality rest on sqrMagnitude; angles and projections rest
// on Dot and Cross. Short operations are inline and the rest are defined in Vector3.cpp. In mixed
// sums the left operand decides the type: a Vector2 plus a Vector3 is a Vector2 and loses z, the
// reverse keeps it.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Used by normalized() and Slerp as the shortest usable length, and by operator== as its
    // tolerance.
    static constexpr float kEpsilon = 0.00001f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // The engine converts freely between 2D and 3D vectors (z dropped or zero).
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Vector2() const { return {x, y}; }             // NOLINT(google-explicit-constructor)

    // Index 0 is x and 1 is y; every other value, negative ones included, gives z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const;
    // A vector too short to normalise is overwritten with zero.
    void Normalize() { *this = normalized(); }
    void Set(float nx, float ny, float nz) {
        x = nx;
        y = ny;
        z = nz;
    }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor is not checked; zero gives infinities or NaN.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Equal when closer than 1e-5, as the engine compares vectors.
    bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < kEpsilon * kEpsilon; }
    // Being the negation of ==, it holds for vectors with a NaN component, even against
    // themselves.
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters, as swapping the arguments negates the result. right (1, 0, 0) with up (0,
    // 1, 0) gives forward (0, 0, 1); parallel inputs give zero.
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    // Clamps t to 0..1, unlike LerpUnclamped, which runs on past either end.
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    // Multiplies per component and keeps a vector, where Dot would add the products up.
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(const Vector3& a, const Vector3& b) {
        // Each axis is chosen separately, which suits the low corner of a bounding box; Max gives
        // the high one.
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(const Vector3& a, const Vector3& b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
    // Unsigned, from 0 to 180 degrees, and 0 when either vector has almost no length.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle in degrees from `from` to `to`, signed by the turn about `axis`.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // Moves by at most maxDistanceDelta; a negative value backs away from the target.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // The part of v along onNormal, which may have any length; near zero it gives zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // Expects a normal of unit length.
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
    // t is clamped to 0..1. Opposite directions fall back to a straight blend, which can pass
    // through zero.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    // Pass the same currentVelocity on every step of one motion; each call reads it and stores the
    // new velocity.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);

    std::string ToString() const;

    // Declared here and defined in Vector3.cpp, since a type cannot hold constexpr members of
    // itself while incomplete.
    static const Vector3 zero, one, up, down, left, right, forward, back;
};

inline Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

}  // namespace slg::platform
