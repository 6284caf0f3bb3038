// Quaternion: a rotation. Euler angles are in degrees and apply about z first, then x, then y;
// the coordinate system is left-handed, so a positive turn about up takes forward to right.
#pragma once

#include <string>

#include "platform/core/Vector3.h"

namespace slg::platform {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr float kEpsilon = 0.000001f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    // Degrees in 0..360 on each axis that rebuild this rotation through Euler().
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& euler) { *this = Euler(euler); }
    Quaternion normalized() const;
    void Normalize() { *this = normalized(); }
    // The rotation's angle in degrees and its unit axis.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    // Composition: (a * b) turns by b first, then by a.
    Quaternion operator*(const Quaternion& o) const;
    // Rotates a vector.
    Vector3 operator*(const Vector3& v) const;
    // Equal when they rotate the same way (within 1e-6 on the dot product).
    bool operator==(const Quaternion& o) const;
    bool operator!=(const Quaternion& o) const { return !(*this == o); }

    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // A rotation whose forward looks along `forward` with its up as close to `upwards` as possible.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Inverse(const Quaternion& q);
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear blend (faster than Slerp, fine for small steps).
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    std::string ToString() const;

    static const Quaternion identity;
};

}  // namespace slg::platform
