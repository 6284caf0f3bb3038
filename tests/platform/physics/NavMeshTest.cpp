// The navigation mesh: walkable polygons joined by shared edges, paths through them with corners
// only where the floor bends, and no path off the floor or between unjoined parts.
#include <gtest/gtest.h>

#include "platform/physics/NavMesh.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

class NavMeshTest : public slg::test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        NavMesh::Clear();
        // An L: a long arm along x and one along z, joined by a corner square.
        NavMesh::AddPolygon({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
        NavMesh::AddPolygon({{2, 0, 0}, {10, 0, 0}, {10, 0, 2}, {2, 0, 2}});
        NavMesh::AddPolygon({{0, 0, 2}, {2, 0, 2}, {2, 0, 10}, {0, 0, 10}});
    }
    void TearDown() override {
        NavMesh::Clear();
        EngineFixture::TearDown();
    }
};

TEST_F(NavMeshTest, APathAroundTheBendHasCornersOnlyWhereNeeded) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({9, 0, 1}, {1, 0, 9}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_EQ(path.corners.front(), Vector3(9, 0, 1));
    EXPECT_EQ(path.corners.back(), Vector3(1, 0, 9));
    // Every straight leg stays on the floor.
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (float f = 0; f <= 1.0f; f += 0.05f)
            EXPECT_TRUE(NavMesh::IsWalkable(Vector3::LerpUnclamped(path.corners[i - 1], path.corners[i], f)));
    // Within one arm the path is a straight line.
    ASSERT_TRUE(NavMesh::CalculatePath({3, 0, 1}, {9, 0, 1.5f}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.corners.size(), 2u);
}

TEST_F(NavMeshTest, NoPathOffTheFloorOrToAnUnjoinedPart) {
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({9, 0, 1}, {9, 0, 9}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
    NavMesh::AddPolygon({{20, 0, 20}, {22, 0, 20}, {22, 0, 22}});
    EXPECT_FALSE(NavMesh::CalculatePath({1, 0, 1}, {21.5f, 0, 20.5f}, NavMesh::kAllAreas, path));
    EXPECT_THROW(NavMesh::AddPolygon({{0, 0, 0}, {1, 0, 0}}), std::invalid_argument);
}

TEST_F(NavMeshTest, AnAgentPlansFromWhereItsObjectStands) {
    auto* agent = SceneObject::Create("walker")->AddComponent<NavMeshAgent>();
    agent->transform()->SetPosition({1, 0, 1});
    NavMeshPath path;
    ASSERT_TRUE(agent->CalculatePath({9, 0, 1}, path));
    EXPECT_EQ(path.corners.front(), Vector3(1, 0, 1));
}

}  // namespace
}  // namespace slg::platform
