// Vector4: a 4D vector of floats (shader parameters, texture offsets, homogeneous points).
#pragma once

#include <cmath>
#include <string>

#include "platform/core/Vector3.h"

namespace slg::platform {

// Four floats with value semantics, in which w is an ordinary fourth component for arithmetic,
// length and equality. Vector2 and Vector3 convert to it implicitly with the absent components set
// to zero, and it converts back by dropping the extra ones. The compound operators reuse the plain
// ones, so each formula stands in one place. Longer operations are defined in Vector4.cpp.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // The shortest length normalized() accepts and the tolerance of operator==.
    static constexpr float kEpsilon = 0.00001f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    // w becomes 0, so a homogeneous point needs its w = 1 set by the caller.
    constexpr Vector4(const Vector3& v)
        : x(v.x), y(v.y), z(v.z), w(0.0f) {}  // NOLINT(google-explicit-constructor)
    constexpr Vector4(const Vector2& v)
        : x(v.x), y(v.y), z(0.0f), w(0.0f) {}                 // NOLINT(google-explicit-constructor)
    // Drops w without dividing by it, so this is no perspective divide.
    constexpr operator Vector3() const { return {x, y, z}; }  // NOLINT(google-explicit-constructor)
    constexpr operator Vector2() const { return {x, y}; }     // NOLINT(google-explicit-constructor)

    // Indices 0 to 2 are x, y and z; everything else falls through to w.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    // w is included: (0, 0, 3, 4) has squared length 25 and length 5.
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const;
    void Normalize() { *this = normalized(); }

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    // A zero divisor is not caught and gives infinities or NaN.
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    Vector4& operator+=(const Vector4& o) {
        *this = *this + o;
        return *this;
    }
    Vector4& operator-=(const Vector4& o) {
        *this = *this - o;
        return *this;
    }
    Vector4& operator*=(float s) {
        *this = *this * s;
        return *this;
    }
    // Compares the distance over all four components with 1e-5, so tiny differences pass and NaN
    // does not equal itself.
    bool operator==(const Vector4& o) const { return (*this - o).sqrMagnitude() < kEpsilon * kEpsilon; }
    bool operator!=(const Vector4& o) const { return !(*this == o); }

    static float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
    // t is not clamped; values outside 0..1 extrapolate, while Lerp stops at the ends.
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
    static Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static Vector4 Min(const Vector4& a, const Vector4& b);
    static Vector4 Max(const Vector4& a, const Vector4& b);
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);

    std::string ToString() const;

    // Defined in Vector4.cpp, as the type is incomplete at this point.
    static const Vector4 zero, one;
};

inline Vector4 operator*(float s, const Vector4& v) {
    return v * s;
}

}  // namespace slg::platform
