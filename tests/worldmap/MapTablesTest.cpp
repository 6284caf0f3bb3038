// Map tables: the table reader (header index, skipped second line, no quoting), the cell accessors'
// rules, keys of the row classes, and a column index that never outlives its table.
#include <gtest/gtest.h>

#include "WorldmapFixture.h"
#include "shell/config/TableErrors.h"
#include "worldmap/MapResLodConfig.h"

namespace slg {
namespace {

class MapTablesTest : public test::WorldmapFixture {
  protected:
    CSVLodMap& Map() { return CSVLodMap::Instance(); }
};

// A row type reading whatever a test asks of it.
class ProbeRow : public CSVLodMapCell {
  public:
    void ReadData(const std::vector<std::string>&) override {}
    void Hold(const std::vector<std::string>& cells) { _data = cells; }
};

TEST_F(MapTablesTest, AccessorsFollowTheirOwnParseRules) {
    CSVLodMap::IndexHeader = {{"a", 0}, {"b", 1}, {"c", 2}};
    ProbeRow row;
    row.Hold({"abc", " -12 ", ";;5;x;"});
    EXPECT_EQ(row.GetFloat("a"), 0.0f);               // letters: 0 as a decimal...
    EXPECT_THROW(row.GetInt("a"), TableFormatError);  // ...but an error as an integer
    EXPECT_EQ(row.GetInt("b"), -12);
    EXPECT_EQ(row.GetFloat("b"), -12.0f);
    EXPECT_EQ(row.GetIntArr("c"), (std::vector<int32_t>{5, 0}));
    EXPECT_THROW(row.GetInt("missing"), TableKeyError);
    row.Hold({"1.5"});
    EXPECT_EQ(row.GetFloat("a"), 1.5f);
    EXPECT_THROW(row.GetInt("b"), TableIndexError);  // a row shorter than the column's position
    row.Hold({"", "", ""});
    EXPECT_EQ(row.GetFloat("a"), 0.0f);
    EXPECT_EQ(row.GetInt("a"), 0);
}

TEST_F(MapTablesTest, RowsGoInFileOrderUnderTheirKeysAndARepeatedCornerKeepsItsPlace) {
    Table("MapAll_7_lod0", "Id,x,y,r,l\nskipped,whatever\n5,60,90,0,1\n6,0,0,90,0\n7,60,90,180,2\n");
    Map().LoadConfig<MapAllConfig>("MapAll_7_lod0", &Map().C_MapAllIntConfig, &Map().C_MapAllStrConfig);
    const auto& byCorner = Map().C_MapAllStrConfig;
    ASSERT_EQ(byCorner.size(), 2u);
    EXPECT_EQ(byCorner.EntryAt(0).first, "60_90");
    EXPECT_EQ(byCorner.EntryAt(0).second->id, 7);  // the second row, at the first one's position
    EXPECT_EQ(byCorner.EntryAt(1).first, "0_0");
    EXPECT_EQ(Map().C_MapAllIntConfig.size(), 3u);
    EXPECT_EQ(Map().C_MapAllIntConfig.at(6)->r, 90);
    // Both maps hold the very same row.
    EXPECT_EQ(Map().C_MapAllIntConfig.at(7).get(), byCorner.at(std::string("60_90")).get());
    EXPECT_TRUE(CSVLodMap::IndexHeader.empty());
}

TEST_F(MapTablesTest, ShortMissingAndEmptyTablesReadNothing) {
    Map().C_MapPrefabConfig.Set(1, std::make_shared<MapPrefabConfig>());
    for (const char* text : {"Id,sPrefabName,IsTree,iPoolNum\nint,string,int,int\n", "", "   \n\n"}) {
        Table("MapPrefabConfig", text);
        Map().LoadConfig<MapPrefabConfig>("MapPrefabConfig", &Map().C_MapPrefabConfig, nullptr);
        EXPECT_EQ(Map().C_MapPrefabConfig.size(), 1u) << text;
    }
    Map().LoadConfig<MapPrefabConfig>("NoSuchTable", &Map().C_MapPrefabConfig, nullptr);
    EXPECT_EQ(Map().C_MapPrefabConfig.size(), 1u);
}

TEST_F(MapTablesTest, ACarriageReturnHidesTheLastColumnAndTheHeaderNeverOutlivesAnError) {
    Table("MapMoveCityObstacleNumConfig", "Idx,Num\r\nint,int\r\n1,2\r\n");
    CSVLodMap::IntMap<MapMoveCityObstacleNumConfig> rows;
    EXPECT_THROW(
        Map().LoadConfig<MapMoveCityObstacleNumConfig>("MapMoveCityObstacleNumConfig", &rows, nullptr),
        std::runtime_error);
    EXPECT_TRUE(CSVLodMap::IndexHeader.empty());  // cleared on the error path too
    // Rows read before a bad one stay; the next table reads with its own header only.
    Table("MapAreaConnect_1", "Idx,Area1,Area2,PosX,PosY\n-\n1,2,3,4.5,6\n2,x,3,4,5\n");
    EXPECT_THROW(Map().LoadConfig<MapAreaConnectConfig>("MapAreaConnect_1", &Map().C_MapAreaConnect, nullptr),
                 std::runtime_error);
    ASSERT_EQ(Map().C_MapAreaConnect.size(), 1u);
    EXPECT_EQ(Map().C_MapAreaConnect.at(1)->PosX, 4.5f);
    Table("MapMoveCityObstacleNumConfig", "Num,Idx\nint,int\n9,4\n");
    Map().LoadConfig<MapMoveCityObstacleNumConfig>("MapMoveCityObstacleNumConfig", &rows, nullptr);
    EXPECT_EQ(rows.at(4)->Num, 9);
}

TEST_F(MapTablesTest, SpecialBuildingsAreKeyedByTheirFirstCellInThousands) {
    const struct {
        const char* cell;
        int32_t key;
    } cases[] = {{"12345", 12}, {"-12345", -12}, {"text", 0}, {"999", 0}, {" 4000123 ", 4000}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(MapSpecialBuildingInfoConfig::KeyOf(c.cell), c.key) << c.cell;
    Table("MapSpecialBuildingInfo_1", "Uid,Id,PosX,PosY\n-\n12345,1,1,1\n12999,2,2,2\n");
    Map().LoadConfig<MapSpecialBuildingInfoConfig>("MapSpecialBuildingInfo_1", &Map().C_MapSpecialBldConfig,
                                                   nullptr);
    ASSERT_EQ(Map().C_MapSpecialBldConfig.size(), 1u);
    EXPECT_EQ(Map().C_MapSpecialBldConfig.at(12)->Id, 2);  // the last of the shared key wins
}

TEST_F(MapTablesTest, EveryRowClassReadsItsColumns) {
    Table("MapChunckConfig", "Id,width,height,num,UnionResPos,MapResPos\n-\n101,30,30,1;2,u,m\n");
    Map().LoadConfig<MapChunckConfig>("MapChunckConfig", &Map().C_MapChunckConfig, nullptr);
    const auto& chunk = *Map().C_MapChunckConfig.at(101);
    EXPECT_EQ(chunk.num, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(chunk.UnionResPos, "u");
    Table("MapResLod", "idx,prefabId,x,y,z\n-\n3,4,1.5,bad,2\n");
    CSVLodMap::IntMap<MapResLodConfig> lods;
    Map().LoadConfig<MapResLodConfig>("MapResLod", &lods, nullptr);
    EXPECT_EQ(lods.at(3)->prefabId, 4);
    EXPECT_EQ(lods.at(3)->y, 0.0f);
    EXPECT_EQ(lods.at(3)->z, 2.0f);
}

}  // namespace
}  // namespace slg
