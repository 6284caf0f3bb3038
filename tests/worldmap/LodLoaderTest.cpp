// The level-of-detail loader: the seven tables in order, the per-chunk-type index with its level
// rules, the merged index with its turns and cells, and a failed kingdom leaving the previous one.
#include <gtest/gtest.h>

#include "WorldmapFixture.h"
#include "worldmap/AreaConnectCheck.h"

namespace slg {
namespace {

constexpr const char* kItemsHeader =
    "ResInfoIdx,ChunckId,id,Idx,layerRoot,x,y,z,showLevel,LodLevel,LodPos,scale\n-\n";

class LodLoaderTest : public test::WorldmapFixture {
  protected:
    CSVLodMap& Map() { return CSVLodMap::Instance(); }
    void Placements(int kingdom, const std::string& rows) {
        Table("MapAll_" + std::to_string(kingdom) + "_lod0", "Id,x,y,r,l\n-\n" + rows);
    }
    const TreeCfg& Merged(int level, const std::string& cell, int seq) {
        return Map().Dic_MapLodHighConfig.at(level).at(cell).at(seq);
    }
};

TEST_F(LodLoaderTest, MergedCellsTurnAndOffsetEachPlacementsTrees) {
    Table("MapAllResInfoConfig", std::string(kItemsHeader) +
                                     "1,7,11,1,3,0,0,0,1,3,0:10|0|4;1:10|5|4;2:10|0|4;3:10|0|4,1\n"
                                     "2,7,12,2,1,0,0,0,1,3,0:1|0|1,1\n");  // a rock: no tree entries
    Placements(1, "7,90,150,90,0\n7,90,150,180,0\n7,60,120,0,0\n");
    Map().LoadLodConfig(1);
    // The repeated corner keeps the last row (r = 180) at the first position.
    ASSERT_EQ(Map().C_MapAllStrConfig.size(), 2u);
    // (90, 150) falls in "1_2" at level 1, "0_1" at level 2, "0_0" at level 3.
    EXPECT_EQ(Merged(1, "1_2", 0).pos, platform::Vector3(110, 0, 176));  // turned twice, y dropped
    EXPECT_EQ(Merged(1, "1_2", 0).pfId, 11);
    EXPECT_EQ(Merged(2, "0_1", 0).pos, platform::Vector3(110, 0, 176));
    // (60, 120) is the same level-1 cell: its tree is numbered on.
    EXPECT_EQ(Merged(1, "1_2", 1).pos, platform::Vector3(70, 0, 124));
    EXPECT_EQ(Map().Dic_MapLodHighConfig.at(3).at(std::string("0_0")).size(), 2u);
    // The per-chunk-type index keeps chunk-local positions; the rock made empty level maps only.
    EXPECT_EQ(Map().Dic_MapLodConfig.at(7).at(1).at(1).pos, platform::Vector3(10, 5, 4));
    EXPECT_EQ(Map().Dic_MapLodConfig.at(7).size(), 4u);
    EXPECT_FALSE(Map().Dic_MapLodConfig.at(7).at(0).contains(2));
}

TEST_F(LodLoaderTest, QuarterTurnsComeFromTheAngleModuloFourTurns) {
    Table("MapAllResInfoConfig", std::string(kItemsHeader) + "1,7,11,1,3,0,0,0,1,0,0:10|0|4,1\n");
    const struct {
        int r;
        platform::Vector3 at;
    } cases[] = {{0, {10, 0, 4}},    {45, {10, 0, 4}},  {90, {4, 0, 20}},   {135, {4, 0, 20}},
                 {180, {20, 0, 26}}, {360, {10, 0, 4}}, {-90, {26, 0, 10}}, {2147483647, {4, 0, 20}}};
    for (const auto& c : cases) {
        Placements(1, "7,0,0," + std::to_string(c.r) + ",0\n");
        Map().LoadLodConfig(1);
        ASSERT_EQ(Map().Dic_MapLodHighConfig.at(1).at(std::string("0_0")).size(), 0u);  // level 0 only
        Table("MapAllResInfoConfig", std::string(kItemsHeader) + "1,7,11,1,3,0,0,0,1,1,1:10|0|4,1\n");
        Map().LoadLodConfig(1);
        EXPECT_EQ(Merged(1, "0_0", 0).pos, c.at) << "r = " << c.r;
        Table("MapAllResInfoConfig", std::string(kItemsHeader) + "1,7,11,1,3,0,0,0,1,0,0:10|0|4,1\n");
    }
}

TEST_F(LodLoaderTest, LevelRulesOfLodPos) {
    Table("MapAllResInfoConfig", std::string(kItemsHeader) +
                                     "1,7,11,1,3,0,0,0,1,1,0:1|0|1;2:1|0|1;nocolon;1:2|0|2,1\n"
                                     "2,8,11,1,3,0,0,0,1,1,,1\n");
    Placements(1, "7,0,0,0,0\n");
    Map().LoadLodConfig(1);
    const auto& levels = Map().Dic_MapLodConfig.at(7);
    EXPECT_EQ(levels.at(0).size(), 1u);
    EXPECT_EQ(levels.at(1).size(), 1u);
    EXPECT_TRUE(levels.at(2).empty());                   // level 2 is above the item's LodLevel 1
    EXPECT_EQ(Map().Dic_MapLodConfig.at(8).size(), 4u);  // empty LodPos: empty maps for every level
    EXPECT_TRUE(Map().Dic_MapLodConfig.at(8).at(0).empty());
}

TEST_F(LodLoaderTest, ABrokenKingdomRaisesAndLeavesThePreviousOneInPlace) {
    Table("MapPrefabConfig", "Id,sPrefabName,IsTree,iPoolNum\n-\n11,Tree_Pine,1,5\n");
    Table("MapChunckConfig", "Id,width,height,num,UnionResPos,MapResPos\n-\n8,30,30,,,\n7,30,30,,,\n");
    Table("MapAllResInfoConfig", std::string(kItemsHeader) + "1,7,11,1,3,0,0,0,1,0,0:10|0|4,1\n");
    Table("MapAreaConnect_1", "Idx,Area1,Area2,PosX,PosY\n-\n3,1,2,5,6\n");
    Table("MapSpecialBuildingInfo_1", "Uid,Id,PosX,PosY\n-\n5000,1,1,1\n");
    Table("MapMoveCityObstacleNumConfig", "Idx,Num\n-\n7,3\n");
    // Chunk type 9 has no items: its placement has no trees, which is no error.
    Placements(1, "7,0,0,0,0\n9,30,0,0,0\n");
    Map().LoadLodConfig(1);
    EXPECT_EQ(Map().MapChuckIdList, (std::vector<int32_t>{8, 7}));
    EXPECT_EQ(Map().C_MapChunckMeshNum.at(7), 3);
    EXPECT_EQ(Map().C_MapSpecialBldConfig.at(5)->Id, 1);
    EXPECT_EQ(Map().C_MapAreaConnect.at(3)->Area2, 2);
    EXPECT_TRUE(Map().Dic_MapLodHighConfig.at(1).at(std::string("0_0")).empty());
    const auto before =
        platform::OrderedMap<std::string, std::shared_ptr<MapAllConfig>>::SharedWith(Map().C_MapAllStrConfig);
    const struct {
        const char* items;
        const char* why;
    } broken[] = {{"1,7,11,1,3,0,0,0,1,3,x:1|0|1,1\n", "a level that is no number"},
                  {"1,7,11,1,3,0,0,0,1,9,5:1|0|1,1\n", "a level above the highest"},
                  {"1,7,11,1,3,0,0,0,1,3,-1:1|0|1,1\n", "a negative level"},
                  {"1,7,11,1,3,0,0,0,1,3,0:1|0,1\n", "a position of two numbers"},
                  {"1,7,11,1,3,0,0,0,1,3,0:1|a|1,1\n", "a position that is no number"},
                  {"1,7,11,1,3,0,0,0,1,3,0:1|0|1,1\n2,7,11,1,3,0,0,0,1,3,0:2|0|2,1\n", "a repeated item"}};
    for (const auto& b : broken) {
        Table("MapAllResInfoConfig", std::string(kItemsHeader) + b.items);
        Placements(2, "8,0,0,0,0\n");
        EXPECT_ANY_THROW(Map().LoadLodConfig(2)) << b.why;
        EXPECT_TRUE(Map().C_MapAllStrConfig.SharesWith(before)) << b.why;
        EXPECT_EQ(Map().C_MapChunckMeshNum.at(7), 3) << b.why;
        EXPECT_TRUE(CSVLodMap::IndexHeader.empty()) << b.why;
    }
    Map().RemoveLodConfig();
    EXPECT_TRUE(Map().C_MapAllStrConfig.empty());
    EXPECT_EQ(before.size(), 2u);  // a view taken earlier keeps the old kingdom
}

TEST_F(LodLoaderTest, TheGeneratedKingdomLoadsFromItsBundle) {
    Map().LoadLodConfig(1);
    EXPECT_EQ(Map().C_MapAllStrConfig.size(), 6400u);
    EXPECT_EQ(Map().C_MapChunckConfig.size(), 6u);
    EXPECT_EQ(Map().C_MapPrefabConfig.size(), 4u);
    EXPECT_EQ(Map().C_MapAreaConnect.size(), 30u);
    // The area graph is built from the kingdom's passes (areas 1 to 31 in a chain), and the road
    // check reads their positions from the same table.
    AreaConnectCheck check;
    check.InitAreaConnectCheck();
    EXPECT_EQ(check.AdjMap.size(), 31u);
    EXPECT_EQ(check.AdjMap.at(1), (std::vector<int32_t>{2}));
    EXPECT_EQ(check.AdjMap.at(15), (std::vector<int32_t>{14, 16}));
    const auto& pass = Map().C_MapAreaConnect.at(1);
    EXPECT_EQ(check.GetClosedPassPos(1, 3, {}), (std::vector<platform::Vector2>{{pass->PosX, pass->PosY}}));
    EXPECT_EQ(Map().Dic_MapLodHighConfig.size(), 3u);
    EXPECT_EQ(Map().Dic_MapLodHighConfig.at(1).size(), 1600u);
    EXPECT_EQ(Map().Dic_MapLodHighConfig.at(3).size(), 100u);
    // Every level-1 tree of the kingdom is in the merged index exactly once per placement.
    size_t expected = 0, merged = 0;
    for (const auto& [corner, p] : Map().C_MapAllStrConfig)
        if (const auto* levels = Map().Dic_MapLodConfig.Find(p->id)) expected += levels->at(1).size();
    for (const auto& [cell, trees] : Map().Dic_MapLodHighConfig.at(1)) merged += trees.size();
    EXPECT_EQ(merged, expected);
    EXPECT_GT(merged, 10000u);
}

}  // namespace
}  // namespace slg
