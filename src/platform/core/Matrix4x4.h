// Matrix4x4: a 4x4 float matrix for transforms (column vectors: p' = M * p).
#pragma once

#include <array>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace slg::platform {

struct Matrix4x4 {
    // Row-major storage: m[row][column].
    std::array<std::array<float, 4>, 4> m{};

    float operator()(int row, int column) const { return m[row][column]; }
    float& operator()(int row, int column) { return m[row][column]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    // Full projective transform of a point (divides by w).
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform of a point (ignores the projective row).
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Transforms a direction (no translation).
    Vector3 MultiplyVector(const Vector3& v) const;
    Matrix4x4 transpose() const;
    // The general inverse; the zero matrix when singular.
    Matrix4x4 inverse() const;
    float determinant() const;
    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
    bool isIdentity() const;

    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;
};

}  // namespace slg::platform
