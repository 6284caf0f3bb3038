// Rotation behaviour: Euler order and round trips, vector rotation, look rotation, interpolation.
#include <gtest/gtest.h>

#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"

using namespace slg::platform;

namespace {
// Compares rotations by what they do to vectors and by the library's own quaternion equality, with
// this helper checking three components within a tolerance and printing both vectors on failure.
// The tests go from single-axis turns to Euler composition, then to recovering angles, inverses,
// look rotations and interpolation. The last test combines a rotation with a position and a scale
// in a matrix. Angles are in degrees throughout, and comparing rotated vectors avoids depending on
// the sign of a quaternion, since q and -q turn a vector alike.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString() << " vs " << expected.ToString();
}
}  // namespace

// Fixes the handedness: a positive quarter turn about up takes forward to right, and one about
// right takes forward to down. A change of sign convention would break these rows first.
TEST(Quaternion, RotatesVectorsLeftHandedWithDegrees) {
    struct Case {
        Quaternion rotation;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {Quaternion::AngleAxis(90, Vector3::up), Vector3::forward, Vector3::right},
        {Quaternion::AngleAxis(90, Vector3::right), Vector3::forward, Vector3::down},
        {Quaternion::AngleAxis(90, Vector3::forward), Vector3::right, Vector3::up},
        {Quaternion::Euler(0, 180, 0), Vector3{1, 2, 3}, Vector3{-1, 2, -3}},
        {Quaternion::Euler(0, 0, 90), Vector3{1, 0, 0}, Vector3{0, 1, 0}},
        // z applies first, then x, then y: right -> up (z) -> up turned by x=90 -> back? (0,0,1) then y=90 ->
        // right
        {Quaternion::Euler(90, 90, 90), Vector3::right, Vector3{1, 0, 0}},
        {Quaternion::Euler(90, 0, 90), Vector3::right, Vector3{0, 0, 1}},
        {Quaternion::identity, Vector3{4, 5, 6}, Vector3{4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation.ToString());
        ExpectNear(c.rotation * c.input, c.expected);
    }
}

TEST(Quaternion, EulerComposesZThenXThenY) {
    // A quaternion product applies its right factor first, so the turn about forward (z, 50) comes
    // before x (40) and y (30). Euler takes the same angles in x, y, z order.
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::up) * Quaternion::AngleAxis(40, Vector3::right) *
                          Quaternion::AngleAxis(50, Vector3::forward);
    EXPECT_TRUE(Quaternion::Euler(40, 30, 50) == composed);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    const Vector3 angles[] = {{0, 0, 0},    {10, 20, 30},   {45, 0, 0},    {0, 270, 0},   {300, 15, 200},
                              {89, 45, 10}, {271, 90, 359}, {5, 355, 180}, {30, 120, 60}, {359, 1, 2}};
    for (const auto& a : angles) {
        SCOPED_TRACE(a.ToString());
        Quaternion q = Quaternion::Euler(a);
        Vector3 back = q.eulerAngles();
        // Angles come back in 0..360 and rebuild the same rotation.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Compares rotations rather than angles, because different angle triples can describe the
        // same rotation.
        EXPECT_TRUE(Quaternion::Euler(back) == q) << back.ToString();
        // Only a pitch below 90 or above 270 lets the original angles be expected back. Beyond
        // that range, a different triple describes the same rotation and may be returned instead.
        if (a.x < 90.0f || a.x > 270.0f) ExpectNear(back, a, 2e-3f);
    }
}

// At a pitch of 90 or 270 the y and z turns share one axis, so only their combination can be
// recovered. The result puts it all in y and leaves z at 0: Euler(90, 40, 25) equals a y of 40 -
// 25 = 15, and at 270 it equals 40 + 25 = 65. The rebuilt rotation is therefore checked on a probe
// vector instead of by angle.
TEST(Quaternion, EulerAnglesAtGimbalLockStillRebuildRotation) {
    for (float x : {90.0f, 270.0f}) {
        Quaternion q = Quaternion::Euler(x, 40, 25);
        Vector3 back = q.eulerAngles();
        EXPECT_NEAR(back.x, x, 1e-2f);
        EXPECT_NEAR(back.z, 0.0f, 1e-3f);
        Vector3 probe{0.3f, -0.7f, 0.2f};
        ExpectNear(Quaternion::Euler(back) * probe, q * probe, 2e-3f);
    }
}

TEST(Quaternion, InverseUndoesRotation) {
    Quaternion q = Quaternion::Euler(33, -71, 12);
    Vector3 v{3, -2, 7};
    ExpectNear(Quaternion::Inverse(q) * (q * v), v);
    EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::identity);
}

TEST(Quaternion, LookRotationFacesDirectionWithUpKept) {
    const Vector3 targets[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}, {0, 1, 0}};
    for (const auto& t : targets) {
        SCOPED_TRACE(t.ToString());
        Quaternion q = Quaternion::LookRotation(t);
        ExpectNear(q * Vector3::forward, t.normalized());
        // Skips the straight-up target, whose cross product with the world up is zero and so
        // defines no plane to test against.
        if (Vector3::Cross(t, Vector3::up).sqrMagnitude() > 1e-6f) {
            // The rotated up stays in the plane of the world up and the forward, on the up side.
            Vector3 up = q * Vector3::up;
            EXPECT_GT(up.y, 0.0f);
            EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(Vector3::up, t).normalized()), 0.0f, 1e-4f);
        }
    }
    // A zero direction gives no facing, and identity is the agreed answer.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero) == Quaternion::identity);
}

TEST(Quaternion, SlerpMovesAtConstantAngularSpeedTheShortWay) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 350, 0);
    // The two turns are 20 degrees apart across zero, so halfway is 0; averaging the numbers 10
    // and 350 would give 180.
    ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), Vector3{0, 0, 0}, 1e-3f);
    Quaternion c = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Slerp(Quaternion::identity, c, 0.25f)),
                22.5f, 1e-2f);
    EXPECT_TRUE(Quaternion::Slerp(a, c, 2.0f) == c);  // clamped
    // Without clamping, a factor of 1.5 carries on past the end: 1.5 * 90 = 135 degrees.
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::identity, Quaternion::SlerpUnclamped(Quaternion::identity, c, 1.5f)),
        135.0f, 1e-2f);
    EXPECT_TRUE(Quaternion::Lerp(a, c, 1.0f) == c);
}

TEST(Quaternion, FromToAndRotateTowards) {
    Quaternion q = Quaternion::FromToRotation(Vector3::up, Vector3{1, 1, 0});
    ExpectNear(q * Vector3::up, Vector3{1, 1, 0}.normalized());
    // Opposite vectors have a zero cross product, so the turning axis cannot come from it and this
    // case needs its own check.
    ExpectNear(Quaternion::FromToRotation(Vector3::up, Vector3::down) * Vector3::up, Vector3::down);
    Quaternion step = Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0, 90, 0), 30);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, step), 30.0f, 1e-2f);
}

TEST(Matrix4x4, TrsMatchesComponentsAndInverts) {
    Vector3 position{1, 2, 3};
    Quaternion rotation = Quaternion::Euler(10, 70, -20);
    Vector3 scale{2, 0.5f, 3};
    Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    Vector3 p{0.5f, -1, 4};
    // The matrix scales first, then rotates, then moves. With an uneven scale and a turn on all
    // three axes, another order would give a different point.
    ExpectNear(m.MultiplyPoint3x4(p), position + rotation * Vector3::Scale(scale, p));
    ExpectNear(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p);
    // A rotation has determinant 1 and a move adds nothing, so only the scales remain: 2 * 0.5 * 3
    // = 3.
    EXPECT_NEAR(m.determinant(), 3.0f, 1e-4f);
    EXPECT_TRUE((m * m.inverse()).isIdentity() || std::fabs((m * m.inverse())(0, 0) - 1) < 1e-5f);
}
