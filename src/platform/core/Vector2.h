// Vector2: a 2D vector of floats (UI positions, sizes, map positions).
#pragma once

#include <cmath>
#include <string>

namespace slg::platform {

// Plain pair of floats with value semantics, whose arithmetic works per component and returns new
// vectors, while the compound operators and Normalize change the vector in place. Lengths,
// distances and equality all go through sqrMagnitude. The short operations are inline here and the
// longer ones are defined in Vector2.cpp. No operation checks for NaN or infinity.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Serves both as the shortest length that normalized() accepts and as the tolerance of
    // operator==.
    static constexpr float kEpsilon = 0.00001f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // There is no range check: every index other than 0 means y.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    // Needs no root, so prefer it when only comparing lengths.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // The unit vector in the same direction; zero for vectors too short to normalise.
    Vector2 normalized() const;
    void Normalize() { *this = normalized(); }
    void Set(float nx, float ny) {
        x = nx;
        y = ny;
    }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Dividing by zero is not caught and gives infinities or NaN.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Equal when closer than 1e-5, as the engine compares vectors.
    bool operator==(const Vector2& o) const { return (*this - o).sqrMagnitude() < kEpsilon * kEpsilon; }
    // Shares the tolerance of ==. Nearness is not transitive: a can equal b and b equal c while a
    // differs from c, so do not build hashing or sorting on it.
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    // A factor outside 0..1 extrapolates: from (0, 0) to (1, 0) with t = 2 gives (2, 0).
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(const Vector2& a, const Vector2& b) {
        // Picks per component, so the result may be neither input: (1, 4) and (3, 2) give (1, 2).
        // When one operand is NaN, fmin returns the other.
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)};
    }
    static Vector2 Max(const Vector2& a, const Vector2& b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(const Vector2& from, const Vector2& to);
    // Signed angle in degrees, positive counter-clockwise.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // A quarter turn counter-clockwise that keeps the length: (1, 0) becomes (0, 1).
    static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static Vector2 Reflect(const Vector2& direction, const Vector2& normal);
    // currentVelocity is both read and written, so keep one variable per damped value and start it
    // at zero for a start from rest.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);

    std::string ToString() const;

    // Only declared here, because the type is still incomplete inside its own body.
    static const Vector2 zero, one, up, down, left, right;
};

inline Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

}  // namespace slg::platform
