// Trees: pools per template, the trees of a view at levels 0-3 against a literal reference of the
// algorithm (same trees, same places, same pool objects), removal circles, the city square, scale,
// outside trees, and the mended failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "WorldmapFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "worldmap/ChunkRotation.h"
#include "worldmap/UpdateTree.h"

namespace slg {
namespace {

using platform::Vector3;

// Checks the tree manager against the generated kingdom, with the tables loaded and the pools
// filled afresh for each test. The central test runs a sequence of views through LoadTrees and
// through Reference, a plain rewrite of the placement that works on lists of object pointers, and
// compares templates, positions and object identity in order. The order of the pools therefore
// matters as much as their contents, and PoolCopy keeps it. The other tests cover pool set-up,
// removal by circle, by city square and by single object, scaling, outside trees and refused
// levels.
class TreesMgrTest : public test::WorldmapFixture {
  protected:
    void SetUp() override {
        WorldmapFixture::SetUp();
        CSVLodMap::Instance().LoadLodConfig(1);
        Trees().InitTreesMgr();
    }
    TreesMgr& Trees() { return TreesMgr::Instance(); }

    struct Placed {
        int32_t pfId;
        float x, z;
        const platform::SceneObject* object;
    };

    // The algorithm as written, on copies of the pools (object identities), without touching objects.
    std::vector<Placed> Reference(int lod, float minX, float minY, float maxX, float maxY,
                                  std::map<int32_t, std::vector<const platform::SceneObject*>>& pools,
                                  const std::vector<Placed>& shown) {
        const CSVLodMap& map = CSVLodMap::Instance();
        // Level 0 widens the view by one unit on each side, so trees just outside the edge are
        // placed too. The wider bounds serve both the cell range and the position test below.
        if (lod == 0) {
            minX -= 1;
            minY -= 1;
            maxX += 1;
            maxY += 1;
        }
        // Side of one cell in world units. At level 3 the scale is 8, so a cell is 240 wide and
        // the map has 2400 / 240 = 10 cells a side; level 0 has 80 cells of 30.
        const int c = lod > 0 ? 30 * map.LodScaleMap().at(lod) : 30;
        const int n = 2400 / c;
        // Walking backwards puts the first shown tree on top of its pool, so it is the first one
        // popped again. A forward walk would give the same positions but different objects.
        for (auto it = shown.rbegin(); it != shown.rend(); ++it) pools[it->pfId].push_back(it->object);
        std::vector<Placed> out;
        // Cell corners are clamped to the map at both ends. For the level-0 view 2370 to 2420,
        // widened to 2369 to 2421, the walk starts at 30 * 78 = 2340 and stops at 2370, because 30
        // * 80 = 2400 lies past the last cell.
        for (int x = std::max(c * static_cast<int>(minX / c), 0);
             x <= std::min(c * static_cast<int>(maxX / c), (n - 1) * c); x += c)
            for (int z = std::max(c * static_cast<int>(minY / c), 0);
                 z <= std::min(c * static_cast<int>(maxY / c), (n - 1) * c); z += c) {
                const int i = x / c, j = z / c;
                // The key is built from the cell's world corner, not its index: level-0 cell 3, 4
                // is "90_120". The merged lists of the higher levels use the plain index, "3_4".
                const auto& p =
                    *map.C_MapAllStrConfig.at(std::to_string(i * c) + "_" + std::to_string(j * c));
                const CSVLodMap::TreeList* list = nullptr;
                if (lod > 0) {
                    list = &map.Dic_MapLodHighConfig.at(lod).at(std::to_string(i) + "_" + std::to_string(j));
                } else if (const auto* levels = map.Dic_MapLodConfig.Find(p.id)) {
                    list = &levels->at(0);
                }
                if (!list) continue;
                for (const auto& [idx, t] : *list) {
                    float tx = t.pos.x, tz = t.pos.z;
                    if (lod == 0) {
                        // One pass is a quarter turn inside the 30-unit chunk, (x, z) to (z, 30 -
                        // x), so (10, 5) at 90 degrees becomes (5, 20). The double modulo keeps
                        // negative angles in range: -90 gives 3 turns.
                        for (int q = 0; q < ((p.r / 90) % 4 + 4) % 4; ++q) {
                            const float old = tx;
                            tx = tz;
                            tz = 30 - old;
                        }
                        // Level-0 positions are local to the chunk and need its corner added after
                        // the turn. Merged lists already hold world positions, so they skip this
                        // block.
                        tx += static_cast<float>(p.x);
                        tz += static_cast<float>(p.y);
                    }
                    if (tx < minX || tx > maxX || tz < minY || tz > maxY) continue;
                    if (tx >= 0 && tx <= 0 && tz >= 0 && tz <= 0) continue;  // the (empty) city square
                    auto& pool = pools[t.pfId];
                    // Stays null when the pool has run dry. The manager must then supply an object
                    // that cannot be predicted here, and the caller checks only its template and
                    // place.
                    const platform::SceneObject* object = nullptr;
                    if (!pool.empty()) {
                        object = pool.back();
                        pool.pop_back();
                    }
                    out.push_back({t.pfId, tx, tz, object});
                }
            }
        return out;
    }

    // Copies pointers only, in pool order, so the back of each list stays the next object to be
    // taken.
    std::map<int32_t, std::vector<const platform::SceneObject*>> PoolCopy() {
        std::map<int32_t, std::vector<const platform::SceneObject*>> pools;
        for (const auto& [id, pool] : Trees().dicObjTreesPool)
            for (const Tree& t : pool) pools[id].push_back(t.objRoot.get());
        return pools;
    }
};

TEST_F(TreesMgrTest, PoolsHoldParkedHiddenCopiesOfTheTreeTemplatesOnly) {
    EXPECT_EQ(Trees().dicObjTreesPool.size(), 3u);  // the rock template is no tree
    EXPECT_EQ(Trees().dicObjTreesPool.at(1).size(), 600u);
    const Tree& group = Trees().dicObjTreesPool.at(2).front();
    EXPECT_EQ(group.objChildren.size(), 4u);  // the root and its three trunks
    EXPECT_EQ(group.objRoot->transform()->position(), TreesMgr::CachPos);
    // Layer 16 marks a parked tree and 18 a shown one; later tests tell the two states apart by
    // it. Here a child is checked, so the layer has to reach the trunks as well as the root.
    EXPECT_EQ(group.objChildren[2]->layer(), 16);
    EXPECT_EQ(Trees().TreeRadius(2), 2.0f);
    EXPECT_EQ(Trees().TreeRadius(1), 0.5f);
    EXPECT_EQ(group.objRoot->transform()->parent()->gameObject()->name(), "TreesRoot");
    // Every copy's renderer has its own "_Index"; the shared material is untouched.
    auto* renderer = group.objRoot->GetComponent<platform::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->propertyBlock().GetFloat("_Index"), 1.0f);
}

// The views run in sequence without a reset, so each one starts from the trees and pool order the
// last one left. They include overlapping views, level changes and rectangles that hang over the
// map's edges.
TEST_F(TreesMgrTest, EveryLevelShowsTheReferencesTreesFromTheSamePoolObjects) {
    std::map<int32_t, std::vector<const platform::SceneObject*>> pools = PoolCopy();
    std::vector<Placed> shown;
    const struct {
        int lod;
        float minX, minY, maxX, maxY;
    } views[] = {{0, 100, 100, 190, 170},     {0, 130, 90, 220, 160},     {1, 100, 100, 400, 400},
                 {2, -50, -50, 500, 500},     {3, 0, 0, 2399, 2399},      {0, -20, 2350, 40, 2500},
                 {2, 1000, 1000, 1400, 1300}, {0, 2370, 2370, 2420, 2420}};
    for (const auto& v : views) {
        const std::vector<Placed> expected = Reference(v.lod, v.minX, v.minY, v.maxX, v.maxY, pools, shown);
        Trees().LoadTrees(v.lod, v.minX, v.minY, v.maxX, v.maxY);
        const auto& actual = Trees().listObjTreesShow;
        ASSERT_EQ(actual.size(), expected.size()) << "level " << v.lod;
        // Guards against a view that matches only because both sides are empty.
        ASSERT_FALSE(expected.empty());
        for (size_t i = 0; i < expected.size(); ++i) {
            const Vector3 at = actual[i].objRoot->transform()->localPosition();
            ASSERT_EQ(actual[i].pfId, expected[i].pfId);
            ASSERT_FLOAT_EQ(at.x, expected[i].x);
            ASSERT_FLOAT_EQ(at.z, expected[i].z);
            if (expected[i].object) {
                ASSERT_EQ(actual[i].objRoot.get(), expected[i].object) << i;
            }
            ASSERT_EQ(actual[i].objRoot->layer(), 18);
        }
        // Read the state back from the manager instead of carrying the prediction on, since
        // objects predicted as null now have a real identity that the next view may reuse.
        shown.clear();
        for (const Tree& t : actual) {
            const Vector3 at = t.objRoot->transform()->localPosition();
            shown.push_back({t.pfId, at.x, at.z, t.objRoot.get()});
        }
        pools = PoolCopy();
    }
}

TEST_F(TreesMgrTest, EveryShownTreeReturnsEvenBeyondTenThousand) {
    // The whole map at level 3 needs more than 10001 trees, far beyond the 600 a pool starts with,
    // so the switch to a tiny view has to return a very long list.
    Trees().LoadTrees(3, 0, 0, 2399, 2399);
    const size_t many = Trees().listObjTreesShow.size();
    ASSERT_GT(many, 10001u);
    Trees().LoadTrees(0, 0, 0, 10, 10);
    size_t pooled = 0;
    for (const auto& [id, pool] : Trees().dicObjTreesPool) pooled += pool.size();
    // Every tree object is either in a pool or shown: none was left behind.
    EXPECT_EQ(pooled + Trees().listObjTreesShow.size(),
              static_cast<size_t>(Trees().objTreesRoot->transform()->childCount()));
    size_t visible = 0;
    for (const auto& [id, pool] : Trees().dicObjTreesPool)
        for (const Tree& t : pool) visible += t.objRoot->layer() == 18 ? 1 : 0;
    EXPECT_EQ(visible, 0u);  // nothing left shown from the big view
}

TEST_F(TreesMgrTest, ABadLevelIsRefusedBeforeAnyTreeMoves) {
    Trees().LoadTrees(1, 300, 300, 500, 500);
    const size_t before = Trees().listObjTreesShow.size();
    ASSERT_GT(before, 0u);
    // A filled view is loaded first, so a call that cleared the list before checking the level
    // would show up in the count or the layer below.
    for (int bad : {-1, 4, 99})
        EXPECT_THROW(Trees().LoadTrees(bad, 0, 0, 100, 100), std::invalid_argument) << bad;
    EXPECT_EQ(Trees().listObjTreesShow.size(), before);
    EXPECT_EQ(Trees().listObjTreesShow.front().objRoot->layer(), 18);
}

TEST_F(TreesMgrTest, RemovalCirclesAreRecordedInEveryChunkTheyReachAndOnlyOnce) {
    // The circle spans 26 to 36 on both axes and so crosses the chunk border at 30. It reaches
    // chunks 0 and 1 each way, which makes four keys.
    Trees().CheckRayCastRemoveTree(5, Vector3(31, 0, 31));
    const int32_t side = Trees().iSideChunckNum;
    for (int32_t key : {1 + side, 0 + side, 1, 0})
        EXPECT_EQ(Trees().dicLod0RemovedTrees.at(key).size(), 1u) << key;
    EXPECT_EQ(Trees().dicLod0RemovedTrees.size(), 4u);
    Trees().CheckRayCastRemoveTree(5, Vector3(31.1f, 0, 31));  // the same circle again: nothing
    EXPECT_EQ(Trees().dicLod0RemovedTrees.at(1 + side).size(), 1u);
    // A centre off the map belongs to no chunk (its key would wrap to the other edge).
    Trees().CheckRayCastRemoveTree(5, Vector3(-31, 0, 600));
    Trees().CheckRayCastRemoveTree(5, Vector3(2410, 0, 600));
    EXPECT_EQ(Trees().dicLod0RemovedTrees.size(), 4u);
}

TEST_F(TreesMgrTest, GroupTreesKeepFurtherFromCirclesThanSingleOnes) {
    // Find a level-0 group tree and a single tree of the generated kingdom and circle each at 1.6.
    Trees().LoadTrees(0, 300, 300, 360, 360);
    const Tree* group = nullptr;
    const Tree* single = nullptr;
    for (const Tree& t : Trees().listObjTreesShow) {
        if (!group && t.pfId == 2) group = &t;
        if (!single && t.pfId == 1) single = &t;
    }
    ASSERT_TRUE(group && single);
    // Positions are copied out before the next LoadTrees, because group and single point into the
    // list that call rebuilds.
    const Vector3 g = group->objRoot->transform()->localPosition();
    const Vector3 s = single->objRoot->transform()->localPosition();
    const platform::SceneObject* groupObject = group->objRoot.get();
    const platform::SceneObject* singleObject = single->objRoot.get();
    Trees().AddForeverRemovePos(g.x + 1.6f, g.z, 1);
    Trees().AddForeverRemovePos(s.x + 1.6f, s.z, 1);
    Trees().LoadTrees(0, 300, 300, 360, 360);
    bool groupShown = false, singleShown = false;
    for (const Tree& t : Trees().listObjTreesShow) {
        const Vector3 at = t.objRoot->transform()->localPosition();
        // Trees are recognised by template and place, not by object: after a reload a pooled
        // object may stand somewhere else.
        if (t.pfId == 2 && Vector3::Distance(at, g) < 1e-4f) groupShown = true;
        if (t.pfId == 1 && Vector3::Distance(at, s) < 1e-4f) singleShown = true;
    }
    EXPECT_FALSE(groupShown);  // 1.6 is within 2 + 1
    EXPECT_TRUE(singleShown);  // 1.6 is beyond 0.5 + 1
    (void)groupObject;
    (void)singleObject;
}

TEST_F(TreesMgrTest, TheCitySquareAndScaleApplyAtEveryLevel) {
    // The third argument is half the side, so the cleared square runs from 350 to 450 on both
    // axes, well inside the view loaded below.
    Trees().RemoveTreeByCity(400, 400, 50);
    for (int lod : {0, 1, 2, 3}) {
        Trees().LoadTrees(lod, 300, 300, 500, 500);
        for (const Tree& t : Trees().listObjTreesShow) {
            const Vector3 at = t.objRoot->transform()->localPosition();
            ASSERT_FALSE(at.x >= 350 && at.x <= 450 && at.z >= 350 && at.z <= 450) << lod;
        }
    }
    // Acts on the trees already shown by the level-3 load. The argument is not the scale itself: 2
    // gives 1.5.
    Trees().TreesSetScale(2);
    ASSERT_FALSE(Trees().listObjTreesShow.empty());
    EXPECT_EQ(Trees().listObjTreesShow.front().objRoot->transform()->localScale(), Vector3(1.5f, 1.5f, 1.5f));
}

TEST_F(TreesMgrTest, OutsideTreesComeFromTheChunkTypeAndGoBack) {
    const auto& local = CSVLodMap::Instance().Dic_MapLodConfig.at(101).at(0);
    Trees().OutsideMapLoadTree(101, -30, 0, 90);
    ASSERT_EQ(Trees().outsideMapTrees.size(), local.size());
    const TreeCfg& first = local.EntryAt(0).second;
    float x = first.pos.x, z = first.pos.z;
    // 90 degrees is one quarter turn. It is applied inside the chunk before the shift of -30, so
    // turning after the shift would give other positions.
    ChunkRotation::Turn(x, z, 1, 30);
    EXPECT_EQ(Trees().outsideMapTrees.front().objRoot->transform()->localPosition(), Vector3(x - 30, 0, z));
    EXPECT_THROW(Trees().OutsideMapLoadTree(106, 0, 0, 0), std::runtime_error);  // water: no trees
    Trees().OutsideMapClearTree();
    EXPECT_TRUE(Trees().outsideMapTrees.empty());
}

TEST_F(TreesMgrTest, RemoveTreeParksOneObjectAndContainsPosMatchesNearPoints) {
    Trees().LoadTrees(0, 300, 300, 330, 330);
    ASSERT_FALSE(Trees().listObjTreesShow.empty());
    platform::SceneObject* tree = Trees().listObjTreesShow.front().objRoot.get();
    Trees().RemoveTree(tree);
    EXPECT_EQ(tree->transform()->position(), TreesMgr::CachPos);
    EXPECT_EQ(tree->layer(), 16);
    // Chunk 10, 10 has its corner at 300, 300, and 80 chunks make a row, so its key is 810.
    EXPECT_TRUE(Trees().dicLod0RemovedTrees.contains(10 + 10 * 80));
    // Height is ignored (5 against 0) and each axis is compared by itself: 0.3 off on both axes
    // matches, though that is about 0.42 in a straight line, while 0.4 on one axis does not.
    EXPECT_TRUE(TreesMgr::ContainsPos({Vector3(1, 5, 1)}, Vector3(1.3f, 0, 0.7f)));
    EXPECT_FALSE(TreesMgr::ContainsPos({Vector3(1, 0, 1)}, Vector3(1.4f, 0, 1)));
}

}  // namespace
}  // namespace slg
