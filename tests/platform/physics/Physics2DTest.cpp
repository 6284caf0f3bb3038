// 2D shapes in the x-y plane: point tests and rays through placed boxes and polygons.
#include <gtest/gtest.h>

#include "platform/physics/Physics2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

class Physics2DTest : public test::EngineFixture {
  protected:
    void TearDown() override {
        Physics2D::ResetSettings();
        EngineFixture::TearDown();
    }
};

TEST_F(Physics2DTest, PointsAndRaysMeetPlacedShapes) {
    // An area outline like the map's: a triangle, turned and scaled with its object.
    SceneObject* area = SceneObject::Create("area_12");
    area->transform()->SetPosition({10, 0, 5});
    area->transform()->SetEulerAngles({0, 0, 90});
    area->transform()->SetLocalScale({2, 2, 1});
    auto* polygon = area->AddComponent<PolygonCollider2D>();
    polygon->SetPoints({{0, 0}, {2, 0}, {0, 2}});  // after the turn and scale: (10,0), (10,4), (6,0)
    EXPECT_EQ(Physics2D::OverlapPoint({9, 1}), polygon);
    EXPECT_EQ(Physics2D::OverlapPoint({11, 1}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({7, 3}), nullptr);  // beyond the slanted edge

    SceneObject* wall = SceneObject::Create("wall");
    wall->transform()->SetPosition({0, 2, 0});
    wall->SetLayer(9);
    auto* box = wall->AddComponent<BoxCollider2D>();
    box->SetSize({1, 4});
    box->SetOffset({2, 0});  // x 1.5 .. 2.5

    const RaycastHit2D hit = Physics2D::Raycast({-5, 1}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.get(), box);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    EXPECT_TRUE(hit.normal == Vector2(-1, 0));
    const RaycastHit2D past = Physics2D::Raycast({-5, 1}, {1, 0}, 20.0f, ~(1 << 9));
    ASSERT_TRUE(past);
    EXPECT_EQ(past.collider.get(), polygon);
    EXPECT_NEAR(past.point.x, 7.0f, 1e-4f);  // the slanted edge runs y = x - 6
    EXPECT_NEAR(past.fraction, past.distance / 20.0f, 1e-6f);
    EXPECT_EQ(Physics2D::RaycastAll({-5, 1}, {1, 0}).size(), 2u);
    EXPECT_FALSE(Physics2D::Raycast({-5, 1}, {1, 0}, 6.0f));

    // Starting inside a shape: a hit at the origin, unless queries skip shapes they start in.
    const RaycastHit2D inside = Physics2D::Raycast({9, 1}, {0, 1});
    EXPECT_EQ(inside.collider.get(), polygon);
    EXPECT_EQ(inside.distance, 0.0f);
    Physics2D::SetQueriesStartInColliders(false);
    EXPECT_FALSE(Physics2D::Raycast({9, 1}, {0, 1}, 100.0f, 1 << 0));
    polygon->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({9, 1}), nullptr);
}

}  // namespace
}  // namespace slg::platform
