// AreaConnectCheck: area look-up rules, the graph, routes (listed, first and longest) and the road
// check with its closed passes.
#include "worldmap/AreaConnectCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "AreaGrids.h"
#include "platform/assets/Mesh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "worldmap/PhysicsAreaLookup.h"

namespace slg {
namespace {

using platform::Vector2;
using platform::Vector3;
using Routes = std::vector<AreaConnectCheck::Route>;

// Exercises area look-up, route listing and road checks through a single AreaConnectCheck per
// test. Graph tests feed it pass lists or a grid from InstallAreaGrid, while look-up tests give it
// polygons or mesh colliders. Road tests need both: positions are first turned into area ids, then
// the first route between those areas is compared with the open passes.
class AreaConnectCheckTest : public test::EngineFixture {
  protected:
    AreaConnectCheck check_;
    // The list must be set before InitAreaConnectCheck, which builds AdjMap from it. Each entry
    // holds the pass id, the two areas it joins and its map position.
    void Passes(std::vector<AreaPass> passes) {
        check_.SetAreaPasses(std::move(passes));
        check_.InitAreaConnectCheck();
    }
};

TEST_F(AreaConnectCheckTest, ARingListsBothRoutesInNeighbourOrder) {
    Passes({{1, 1, 2, 0, 0}, {2, 2, 3, 0, 0}, {3, 3, 1, 0, 0}});  // A-B, B-C, C-A
    // Area 1 meets 2 through the first pass and 3 only through the last, so the detour is listed
    // before the direct route. The first route is therefore not the shortest one.
    EXPECT_EQ(check_.GetAllPathBetweenAreas(1, 3), (Routes{{1, 2, 3}, {1, 3}}));
    EXPECT_EQ(check_.GetAllPathBetweenAreas(2, 2), (Routes{{2}}));
    EXPECT_TRUE(check_.GetAllPathBetweenAreas(1, 9).empty());  // an area without a pass
    EXPECT_EQ(AreaConnectCheck::FirstRoute(check_.AdjMap, 1, 3), (AreaConnectCheck::Route{1, 2, 3}));
    EXPECT_EQ(check_.LongestRouteLength(1, 3), 3);
}

TEST_F(AreaConnectCheckTest, ASecondKingdomReplacesTheFirstsGraph) {
    Passes({{1, 1, 2, 0, 0}});
    Passes({{1, 5, 6, 0, 0}});
    EXPECT_FALSE(check_.AdjMap.contains(1));
    EXPECT_EQ(check_.AdjMap.at(5), std::vector<int32_t>{6});
    // An area that is not in the graph gives length 0, not an error.
    EXPECT_EQ(check_.LongestRouteLength(1, 2), 0);
}

TEST_F(AreaConnectCheckTest, FirstAndLongestRoutesAgreeWithTheFullListing) {
    std::mt19937 random(3);
    for (int round = 0; round < 60; ++round) {
        std::vector<AreaPass> passes;
        // Gives 3 to 9 areas. The fixed seed repeats the same graphs on every run, and the draws
        // may include duplicate passes or leave an area with none.
        const int areas = 3 + static_cast<int>(random() % 7);
        for (int i = 0; i < areas * 2; ++i) {
            const int a = 1 + static_cast<int>(random() % areas), b = 1 + static_cast<int>(random() % areas);
            if (a != b) passes.push_back({i, a, b, 0, 0});
        }
        Passes(passes);
        for (int from = 1; from <= areas; ++from) {
            for (int to = 1; to <= areas; ++to) {
                const auto all = check_.GetAllPathBetweenAreas(from, to);
                size_t longest = 0;
                for (const auto& r : all) longest = std::max(longest, r.size());
                EXPECT_EQ(check_.LongestRouteLength(from, to), static_cast<int32_t>(longest)) << round;
                // An area that drew no pass has no AdjMap entry, so only its longest length is
                // compared.
                if (!check_.AdjMap.contains(from)) continue;
                EXPECT_EQ(AreaConnectCheck::FirstRoute(check_.AdjMap, from, to),
                          all.empty() ? AreaConnectCheck::Route{} : all.front());
            }
        }
    }
}

TEST_F(AreaConnectCheckTest, ListingAHugeNumberOfRoutesIsRefusedButTheLongestIsFound) {
    test::InstallAreaGrid(check_, 6, 10);
    EXPECT_THROW(check_.GetAllPathBetweenAreas(1, 36), std::length_error);
    // Each step changes colour, so a route between equal colours has an odd number of areas: at
    // most 18 of one colour and 17 of the other.
    EXPECT_EQ(check_.LongestRouteLength(1, 36),
              35);  // corners of a 6x6 grid have the same colour: one area left out
    EXPECT_EQ(AreaConnectCheck::FirstRoute(check_.AdjMap, 1, 36).front(), 1);
}

TEST_F(AreaConnectCheckTest, AreaIdsFromTheLookUp) {
    auto lookup = std::make_shared<PolygonAreaLookup>();
    lookup->AddPolygon("area_7", {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    lookup->AddPolygon("shared_4_x", {{5, 5}, {10, 5}, {10, 10}, {5, 10}});
    lookup->AddPolygon("area_9", {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    lookup->AddPolygon("area_1", {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    lookup->AddPolygon("broken", {{40, 0}, {50, 0}, {50, 10}, {40, 10}});
    lookup->AddPolygon("area_x", {{60, 0}, {70, 0}, {70, 10}, {60, 10}});
    check_.areaLookup = lookup;
    // A non-zero start value makes the reset done by GetAreaId visible.
    check_.nearestClosedPassPos = {3, 3};
    EXPECT_EQ(check_.GetAreaId({1, 0, 1}), 7);
    EXPECT_EQ(check_.nearestClosedPassPos, Vector2(0, 0));
    EXPECT_EQ(check_.GetAreaId({6, 0, 6}), 4);   // two hits, the second is area 4
    EXPECT_EQ(check_.GetAreaIdVec2({6, 6}), 7);  // no such rule for map positions
    // Two polygons cover this point as well, but the second is area 1, so the first hit stands.
    EXPECT_EQ(check_.GetAreaId({25, 0, 5}), 9);
    EXPECT_EQ(check_.GetAreaId({100, 0, 5}), -1);
    // A hit whose name has no number after the underscore throws, unlike a miss, which gives -1.
    EXPECT_THROW(check_.GetAreaId({45, 0, 5}), std::invalid_argument);
    EXPECT_THROW(check_.GetAreaIdVec2({65, 5}), std::invalid_argument);
}

TEST_F(AreaConnectCheckTest, PhysicsLookUpHitsMeshCollidersOnTheAreaLayer) {
    platform::LayerMask::SetLayerName(9, "AreaConnect");
    auto mesh = std::make_shared<platform::Mesh>("area");
    mesh->SetVertices({{0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {10, 0, 10}});
    mesh->SetTriangles({0, 1, 2, 3, 2, 1});
    // Both shapes share one mesh in the same place, so only the layer can tell them apart.
    for (const char* name : {"area_3", "other_8"}) {
        auto* shape = platform::SceneObject::Create(name);
        shape->AddComponent<platform::MeshCollider>()->SetSharedMesh(
            platform::AssetRef<platform::Mesh>(mesh));
        if (std::string(name) == "area_3") shape->SetLayer(9);
    }
    EXPECT_EQ(check_.GetAreaId({5, 0, 5}), 3);  // the other shape is not on the layer
    EXPECT_EQ(check_.GetAreaId({15, 0, 5}), -1);
    // Layer names are static and would otherwise carry over into later tests.
    platform::LayerMask::ResetNames();
}

TEST_F(AreaConnectCheckTest, RoadsThroughOpenPassesAndTheClosedPassesOnTheWay) {
    test::InstallAreaGrid(check_, 3, 10);  // areas 1 2 3 / 4 5 6 / 7 8 9
    const Vector3 inOne{5, 0, 5}, inThree{25, 0, 5}, alsoInOne{2, 0, 2};
    const Vector2 pass12{10, 5}, pass23{20, 5};
    EXPECT_TRUE(check_.IsRoadExist(inOne, alsoInOne, {}, false, false));
    EXPECT_TRUE(check_.IsRoadExist(inOne, inThree, {pass12, pass23}, false, true));
    EXPECT_FALSE(check_.IsRoadExist(inOne, {99, 0, 99}, {pass12, pass23}, false, true));  // no area there

    // Only the first pass open: the first route 1-2-3 is closed at its second pair.
    EXPECT_FALSE(check_.IsRoadExist(inOne, inThree, {pass12}, false, true));
    // The pair 1-2 is open, so the walk along 1-2-3 stops at 2-3 and also stores that pass in
    // nearestClosedPassPos.
    EXPECT_EQ(check_.GetClosedPassPos(1, 3, {pass12}), std::vector<Vector2>{pass23});
    EXPECT_EQ(check_.nearestClosedPassPos, pass23);

    // No pass open: the first pair's pass is the closed one; a march standing on it is let through.
    EXPECT_EQ(check_.GetClosedPassPos(1, 3, {}), std::vector<Vector2>{pass12});
    // The end is 3 units from the pass at x = 10, too far to count as standing on it; 0.5 units is
    // near enough.
    EXPECT_FALSE(check_.IsRoadExist(inOne, {13, 0, 5}, {}, false, true));  // end in area 2, off the pass
    EXPECT_TRUE(check_.IsRoadExist(inOne, {10.5f, 0, 5}, {}, false, true));
    EXPECT_FALSE(check_.IsRoadExist(inOne, {10.5f, 0, 5}, {}, false, false));  // also needs the start there
    EXPECT_TRUE(check_.IsRoadExist({9.5f, 0, 5}, {10.5f, 0, 5}, {}, false, false));
    // A route of one area has no pair to cross, so nothing can be closed.
    EXPECT_TRUE(check_.GetClosedPassPos(1, 1, {}).empty());
}

}  // namespace
}  // namespace slg
