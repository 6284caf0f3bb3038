// Matrix4x4: products, inverse and the translate-rotate-scale builders.
#include "platform/core/Matrix4x4.h"

#include <cmath>

namespace slg::platform {

namespace {
// Builds and combines 4x4 transforms for column vectors, with translation in the last column.
// Translate, Rotate and Scale start from a copy of the identity made here and fill in their own
// cells, while TRS starts from Rotate and adds scale and position directly. The Multiply methods
// differ in how much of the matrix they apply to a Vector3. Each operation writes to a new matrix,
// so operands are left as they were.
Matrix4x4 MakeIdentity() {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}
}  // namespace

// Set by a function call, so static initialisers in other source files must not count on it, nor
// on the builders that copy it.
const Matrix4x4 Matrix4x4::identity = MakeIdentity();
const Matrix4x4 Matrix4x4::zero{};

// The right operand acts first: (A * B) * v equals A * (B * v) apart from rounding.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m[row][k] * o.m[k][col];
            r.m[row][col] = sum;
        }
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    Vector4 r;
    for (int row = 0; row < 4; ++row)
        r[row] = m[row][0] * v.x + m[row][1] * v.y + m[row][2] * v.z + m[row][3] * v.w;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
    // A point with w = 0 has no finite position; dividing by 1 returns its raw x, y and z instead
    // of infinities.
    float w = r.w == 0.0f ? 1.0f : r.w;
    return {r.x / w, r.y / w, r.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    // Agrees with MultiplyPoint when the bottom row is 0, 0, 0, 1, and saves the division.
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    // Scale still applies, so a unit direction may not come back with unit length.
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.m[row][col] = m[col][row];
    return r;
}

float Matrix4x4::determinant() const {
    // Laplace expansion along the first row.
    auto minor3 = [this](int skipCol) {
        // Collects the three remaining columns in ascending order, such as 0, 2, 3 when skipping
        // 1; the alternating signs in the final sum depend on that order.
        int cols[3];
        int n = 0;
        for (int c = 0; c < 4; ++c)
            if (c != skipCol) cols[n++] = c;
        const auto& a = m;
        return a[1][cols[0]] * (a[2][cols[1]] * a[3][cols[2]] - a[2][cols[2]] * a[3][cols[1]]) -
               a[1][cols[1]] * (a[2][cols[0]] * a[3][cols[2]] - a[2][cols[2]] * a[3][cols[0]]) +
               a[1][cols[2]] * (a[2][cols[0]] * a[3][cols[1]] - a[2][cols[1]] * a[3][cols[0]]);
    };
    return m[0][0] * minor3(0) - m[0][1] * minor3(1) + m[0][2] * minor3(2) - m[0][3] * minor3(3);
}

Matrix4x4 Matrix4x4::inverse() const {
    // Gauss-Jordan elimination with partial pivoting, in double for headroom.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[r][c];
            // The right half starts as the identity. The row steps that turn the left half into
            // the identity turn this half into the inverse.
            a[r][c + 4] = (r == c) ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        // Taking the largest entry limits rounding error and lets an invertible matrix with a zero
        // on its diagonal still work.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // The limit is absolute, not relative to the matrix: a uniform scale of 1e-13 also counts
        // as singular.
        if (std::fabs(a[pivot][col]) < 1e-12) return zero;
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            // Copied first because the loop below overwrites a[r][col] with zero on its way across
            // the row.
            double f = a[r][col];
            if (f == 0.0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    Matrix4x4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) result.m[r][c] = static_cast<float>(a[r][c + 4]);
    return result;
}

bool Matrix4x4::isIdentity() const {
    // The comparison is exact, so a product that is the identity only up to rounding returns
    // false.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 r = identity;
    r.m[0][3] = v.x;
    r.m[1][3] = v.y;
    r.m[2][3] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // q must have unit length, or the result also scales and skews. A quarter turn about z has z =
    // w = 0.7071, which gives m[0][1] = -1 and m[1][0] = 1, so +x turns to +y.
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r = identity;
    r.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    r.m[0][1] = 2.0f * (x * y - w * z);
    r.m[0][2] = 2.0f * (x * z + w * y);
    r.m[1][0] = 2.0f * (x * y + w * z);
    r.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    r.m[1][2] = 2.0f * (y * z - w * x);
    r.m[2][0] = 2.0f * (x * z - w * y);
    r.m[2][1] = 2.0f * (y * z + w * x);
    r.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 r = identity;
    r.m[0][0] = v.x;
    r.m[1][1] = v.y;
    r.m[2][2] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 r = Rotate(rotation);
    // Scaling the columns equals Translate * Rotate * Scale without two full products: scale acts
    // first, position last. With no rotation, scale 2 and position (5,0,0), the point (1,0,0)
    // lands on (7,0,0).
    for (int row = 0; row < 3; ++row) {
        r.m[row][0] *= scale.x;
        r.m[row][1] *= scale.y;
        r.m[row][2] *= scale.z;
    }
    r.m[0][3] = position.x;
    r.m[1][3] = position.y;
    r.m[2][3] = position.z;
    return r;
}

}  // namespace slg::platform
