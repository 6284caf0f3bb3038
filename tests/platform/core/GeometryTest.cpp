// Vectors, colours, rectangles, boxes and planes.
#include <gtest/gtest.h>

#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Color32.h"
#include "platform/core/Plane.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector4.h"

using namespace slg::platform;

// Checks the value types of the engine's geometry against results small enough to work out by
// hand. Each test builds its values from literals and shares nothing with the others. Exact floats
// are compared with a tolerance, either the one in the gtest macro or the one in the type's own
// equality. Edge cases sit beside the ordinary ones: clamped factors, touching rectangles, rays
// that miss and planes hit from behind.
TEST(Vector3, ProductsAndAngles) {
    EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up) == Vector3::forward);
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3{1, 0, 1}), 45.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
    EXPECT_TRUE((Vector3{3, 0, 4}).normalized() == Vector3(0.6f, 0, 0.8f));
    // A vector this short normalizes to zero instead of being scaled up to length 1.
    EXPECT_TRUE(Vector3(1e-7f, 0, 0).normalized() == Vector3::zero);
    EXPECT_TRUE(Vector3::Scale({1, 2, 3}, {2, 2, 2}) == Vector3(2, 4, 6));
    // The factor 1.5 is clamped to 1, so the result stops at the end point.
    EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f) == Vector3(10, 0, 0));
    EXPECT_TRUE(Vector3::Min({1, 5, 3}, {2, 4, 6}) == Vector3(1, 4, 3));
    EXPECT_TRUE(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::up) == Vector3(1, 0, 3));
    EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {0, 10, 0}, 4) == Vector3(0, 4, 0));
    EXPECT_TRUE(Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f) ==
                Vector3(0.70710677f, 0, 0.70710677f));
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));  // tolerance of the engine
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
    Vector2 flat = Vector3{7, 8, 9};
    EXPECT_TRUE(flat == Vector2(7, 8));
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_TRUE(Vector4(1, 2, 3, 4) * 2.0f == Vector4(2, 4, 6, 8));
}

// Fractions are cut off, not rounded: halfway from 0 to 255 is 127.5 and gives 127. In the third
// row, at 0.33, the channels 13.3, 167, 0.99 and 170.85 become 13, 167, 0 and 170. Factors outside
// 0..1 return an end colour.
TEST(Color32, LerpTruncatesEachByteChannel) {
    struct Case {
        Color32 from, to;
        float t;
        Color32 expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {255, 255, 255, 255}, 0.5f, {127, 127, 127, 127}},
        {{255, 255, 255, 255}, {0, 0, 0, 0}, 0.5f, {127, 127, 127, 127}},
        {{10, 200, 0, 255}, {20, 100, 3, 0}, 0.33f, {13, 167, 0, 170}},
        {{10, 20, 30, 40}, {50, 60, 70, 80}, 2.0f, {50, 60, 70, 80}},
        {{10, 20, 30, 40}, {50, 60, 70, 80}, -1.0f, {10, 20, 30, 40}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Color32::Lerp(c.from, c.to, c.t), c.expected)
            << Color32::Lerp(c.from, c.to, c.t).ToString();
    }
}

TEST(Color, ConvertsToBytesAndBlends) {
    // Unlike Lerp, this conversion rounds: 0.5 * 255 = 127.5 becomes 128. Alpha 2.0 is clamped to
    // 255.
    EXPECT_EQ(Color32(Color(1.0f, 0.5f, 0.0f, 2.0f)), Color32(255, 128, 0, 255));
    Color back = Color32(51, 102, 153, 255);
    EXPECT_TRUE(back == Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.25f) == Color(0.25f, 0.25f, 0.25f, 1.0f));
    float h, s, v;
    Color::RGBToHSV(Color(0.2f, 0.8f, 0.4f), h, s, v);
    EXPECT_TRUE(Color::HSVToRGB(h, s, v) == Color(0.2f, 0.8f, 0.4f));
}

TEST(Rect, EdgesContainmentAndOverlap) {
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.center() == Vector2(25, 40));
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({40, 30}));  // max edge is outside
    // Covers the same area as r, but its edges run backwards, from 40 down to 10 and from 60 down
    // to 20. Only the call that passes true accepts such a rectangle.
    Rect negative{40, 60, -30, -40};
    EXPECT_FALSE(negative.Contains({25, 40}));
    EXPECT_TRUE(negative.Contains({25, 40}, true));
    // r spans x 10..40 and y 20..60, so this one shares a single unit in each direction, while the
    // next merely touches at x = 40.
    EXPECT_TRUE(r.Overlaps(Rect::MinMaxRect(39, 59, 50, 70)));
    EXPECT_FALSE(r.Overlaps(Rect::MinMaxRect(40, 20, 50, 70)));
    // Moves the left edge alone: the right edge stays at 40, so the width grows from 30 to 40.
    r.SetXMin(0);
    EXPECT_FLOAT_EQ(r.width, 40.0f);
    EXPECT_FLOAT_EQ(r.xMax(), 40.0f);
    EXPECT_TRUE(r.NormalizedToPoint({0.5f, 1.0f}) == Vector2(20, 60));
}

TEST(Bounds, GrowsAndIntersectsRays) {
    // The second vector is the full size, so the box reaches 1 to each side of its centre.
    Bounds b{{0, 0, 0}, {2, 2, 2}};
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    b.Encapsulate(Vector3{3, 0, 0});
    EXPECT_TRUE(b.min() == Vector3(-1, -1, -1));
    EXPECT_TRUE(b.max() == Vector3(3, 1, 1));
    float distance = -1;
    EXPECT_TRUE(b.IntersectRay(Ray{{-5, 0, 0}, {1, 0, 0}}, distance));
    EXPECT_NEAR(distance, 4.0f, 1e-5f);
    // A ray that starts inside the box hits at distance 0.
    EXPECT_TRUE(b.IntersectRay(Ray{{0, 0, 0}, {0, 1, 0}}, distance));
    EXPECT_FLOAT_EQ(distance, 0.0f);
    EXPECT_FALSE(b.IntersectRay(Ray{{-5, 0, 0}, {-1, 0, 0}}));
    EXPECT_FALSE(b.IntersectRay(Ray{{-5, 3, 0}, {1, 0, 0}}));
    EXPECT_FLOAT_EQ(b.SqrDistance({5, 0, 0}), 4.0f);
}

TEST(Plane, RaycastFromEitherSide) {
    Plane ground{Vector3::up, Vector3{0, 2, 0}};
    float enter = 0;
    EXPECT_TRUE(ground.Raycast(Ray{{1, 10, 1}, {0, -1, 0}}, enter));
    EXPECT_FLOAT_EQ(enter, 8.0f);
    // A miss still writes enter: negative when the plane lies behind the ray, 0 when the ray runs
    // parallel to it.
    EXPECT_FALSE(ground.Raycast(Ray{{1, 10, 1}, {0, 1, 0}}, enter));
    EXPECT_LT(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray{{1, 10, 1}, {1, 0, 0}}, enter));
    EXPECT_FLOAT_EQ(enter, 0.0f);
    EXPECT_TRUE(ground.GetSide({0, 3, 0}));
    EXPECT_TRUE(ground.ClosestPointOnPlane({4, 9, 4}) == Vector3(4, 2, 4));
    // The order of the points sets the side the normal faces: forward crossed with right gives up,
    // and swapping the last two would flip it.
    Plane through{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    EXPECT_TRUE(through.normal == Vector3::up);
}
