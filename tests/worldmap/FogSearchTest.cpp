// FogSearch against its literal reference over seeded grids and areas, and the rules' own cases.
#include "worldmap/FogSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

#include "AreaGrids.h"
#include "LiteralFogSearch.h"
#include "platform/core/Singleton.h"
#include "platform/runtime/Random.h"
#include "support/EngineFixture.h"

namespace slg {
namespace {

using platform::Vector2;

// Searches consult the shared AreaConnectCheck, which some tests fill with areas. Resetting it
// before and after each test stops those areas from influencing the results of another.
class FogSearchTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::Singleton<AreaConnectCheck>::Reset();
    }
    void TearDown() override {
        platform::Singleton<AreaConnectCheck>::Reset();
        EngineFixture::TearDown();
    }
};

// One random setup: the side of the fog grid, the areas per side, the seed for placing explored
// squares and how many of them to place.
struct Scene {
    int size;
    int areasPerSide;
    unsigned seed;
    int lifted;  // squares of explored cells
};

// Runs the same searches on FogSearch and on the literal version and compares the chosen cell, the
// recorded area distance and angle, and finally the remembered sectors.
TEST_F(FogSearchTest, ChoosesTheSameCellAsTheLiteralSearch) {
    const Scene scenes[] = {
        {120, 3, 1, 40}, {200, 4, 2, 150}, {160, 1, 3, 10}, {100, 2, 4, 400}, {240, 3, 5, 60}};
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.seed);
        // The area side is chosen so that the areas together span three times the grid side
        // whatever their number: 120 cells and 3 areas give areas of 120, 200 cells and 4 areas
        // give 150.
        test::InstallAreaGrid(AreaConnectCheck::Instance(), scene.areasPerSide,
                              3.0f * scene.size / static_cast<float>(scene.areasPerSide));
        FogSearch fast;
        test::LiteralFogSearch literal;
        fast.Init(scene.size);
        literal.Init(scene.size);
        std::mt19937 random(scene.seed);
        for (int i = 0; i < scene.lifted; ++i) {
            const int x = static_cast<int>(random() % scene.size),
                      y = static_cast<int>(random() % scene.size);
            // A square of up to 30 cells may start at the last column or row, so these calls also
            // cover squares that stick out of the grid.
            const int side = 1 + static_cast<int>(random() % 30);
            fast.SetFogInfoBySize(x, y, side, 1);
            literal.SetFogInfoBySize(x, y, side, 1);
        }
        // The order of the searches matters, because both objects carry what they learn about
        // sectors from one to the next. Excluded squares are written as x|y|size and separated by
        // semicolons; one such search is repeated with sync as the only difference.
        const struct {
            Vector2 city;
            int block;
            std::string exclude;
            float angle;
            bool sync;
        } searches[] = {
            {{60, 60}, 10, "", 30, false},
            {{10, 90}, 7, "", -1, false},
            {{50, 20}, 16, "40|30|10;70|20|5", -1, false},
            {{50, 20}, 16, "40|30|10;70|20|5", -1, true},
            {{90, 90}, 25, "95|90|4", -1, false},
            {{3, 3}, 13, "", 200, false},
        };
        for (int round = 0; round < 2; ++round) {  // the second round runs on the sector memory
            for (const auto& s : searches) {
                // The generator is put back to the same state before each of the two searches, so
                // random draws cannot make them differ; the round in the seed gives the second
                // pass other numbers.
                platform::Random::InitState(static_cast<int>(scene.seed) * 31 + round);
                const Vector2 got = fast.GetSurrroundFog(s.city, s.block, s.exclude, s.angle, s.sync);
                platform::Random::InitState(static_cast<int>(scene.seed) * 31 + round);
                const Vector2 want = literal.GetSurrroundFog(s.city, s.block, s.exclude, s.angle, s.sync);
                EXPECT_EQ(got, want) << s.city.x << "," << s.city.y << " block " << s.block;
                EXPECT_EQ(fast.fogSearchResInfo.minAreaLen, literal.fogSearchResInfo.minAreaLen);
                EXPECT_EQ(fast.fogSearchResInfo.maxAngle, literal.fogSearchResInfo.maxAngle);
            }
        }
        // Equal sizes together with at(), which throws on a missing key, prove that both memories
        // hold the same sectors.
        ASSERT_EQ(fast.searchAngleInfos.size(), literal.searchAngleInfos.size());
        for (const auto& [key, info] : literal.searchAngleInfos) {
            EXPECT_EQ(fast.searchAngleInfos.at(key).bExploreEnd, info.bExploreEnd) << key;
            EXPECT_EQ(fast.searchAngleInfos.at(key).areaMinLen, info.areaMinLen) << key;
        }
    }
}

// Rays jump over explored ground: on grids of scattered fog cells (single cells, so a jump that
// skips one shows), every ray from several cities finds the cell the literal march finds, at whole
// angles, at slopes within rounding of 1, and at sides that do not fill the last tile.
TEST_F(FogSearchTest, RaysOverScatteredFogFindTheLiteralCell) {
    for (const auto& [size, fogCells, seed] : {std::tuple{203, 60, 7u}, {160, 15, 8u}, {96, 300, 9u}}) {
        FogSearch fast;
        test::LiteralFogSearch literal;
        fast.Init(size);
        literal.Init(size);
        // State 1 is explored and 0 is fog: the whole grid is cleared first, then single cells are
        // put back.
        fast.SetFogInfoBySize(0, 0, size, 1);
        literal.SetFogInfoBySize(0, 0, size, 1);
        std::mt19937 random(seed);
        for (int i = 0; i < fogCells; ++i) {
            const int x = static_cast<int>(random() % size), y = static_cast<int>(random() % size);
            fast.SetFogInfoBySize(x, y, 1, 0);
            literal.SetFogInfoBySize(x, y, 1, 0);
        }
        // The centre, a place near the left edge, a corner and a fractional place near the top, so
        // rays start both on and between cell positions and some leave the grid almost at once.
        const Vector2 cities[] = {
            {size / 2.0f, size / 2.0f}, {3.5f, 7}, {size - 1.0f, 0}, {17.25f, size - 2.5f}};
        int hits = 0;
        for (const Vector2& city : cities) {
            // One full turn in the range -90 to 270 that GetAngle uses. The step of 0.37 gives
            // mostly fractional angles, which the rounded variant complements.
            for (float angle = -90; angle < 270; angle += 0.37f) {
                // The last variant stays within about 0.0003 degrees of 45, where the two
                // directions grow at nearly the same rate and rounding could pick a different
                // cell.
                for (const float a : {angle, std::round(angle), 45.0f + angle * 1e-6f}) {
                    const Vector2 want = literal.RayToFindFog(city, a);
                    ASSERT_EQ(fast.RayToFindFog(city, a), want)
                        << size << " " << city.x << "," << city.y << " " << a;
                    // A ray that finds nothing returns (-1, -1), so x >= 0 counts hits. Without
                    // the count, two searches that always missed would agree and pass.
                    hits += want.x >= 0 ? 1 : 0;
                }
            }
        }
        EXPECT_GT(hits, 100) << size;  // the grids are sparse, not empty
    }
}

TEST_F(FogSearchTest, NoFogMarksEverySectorExploredAndTheNextSearchEndsAtOnce) {
    FogSearch search;
    search.Init(50);
    search.SetFogInfoBySize(0, 0, 50, 1);
    EXPECT_EQ(search.GetSurrroundFog({25, 25}, 10, "", 0, false), Vector2(-1, -1));
    // A fruitless search goes through all eight sectors and remembers each as explored.
    ASSERT_EQ(search.searchAngleInfos.size(), 8u);
    for (const auto& [key, info] : search.searchAngleInfos) EXPECT_TRUE(info.bExploreEnd) << key;
    search.SetFogInfoBySize(0, 0, 50, 0);  // fog again, but the memory says explored
    EXPECT_EQ(search.GetSurrroundFog({25, 25}, 10, "", 0, false), Vector2(-1, -1));
    // Clearing the memory is what makes the restored fog visible again, so whoever turns explored
    // cells back into fog must also call this.
    search.ClearFogSearchData();
    EXPECT_NE(search.GetSurrroundFog({25, 25}, 10, "", 0, false), Vector2(-1, -1));
}

// The city's cell is itself fog and lies in the city's own area, so the area distance is 0 and no
// other cell can be nearer.
TEST_F(FogSearchTest, ACityOnFogInItsOwnAreaChoosesItsOwnCell) {
    test::InstallAreaGrid(AreaConnectCheck::Instance(), 1, 300);
    FogSearch search;
    search.Init(100);
    EXPECT_EQ(search.GetSurrroundFog({42, 17}, 10, "", 0, false), Vector2(42, 17));
    EXPECT_EQ(search.fogSearchResInfo.minAreaLen, 0);
}

// Excluded squares steer the start when the angle is passed as -1. With two targets the search
// starts midway between them, -90 and -86 giving -88; with one it starts 120 degrees further on,
// 239 giving 359.
TEST_F(FogSearchTest, SectorKeysAndStartAngles) {
    FogSearch search;
    search.Init(40);
    search.SetFogInfoBySize(0, 0, 40, 1);
    // Targets straight below (-90) and at -86 start at -88; one target at 239 starts at 359.
    search.GetSurrroundFog({20, 20}, 8, "20|10|1;21|5.7|1", -1, false);
    search.GetSurrroundFog({20, 20}, 8, "19|18.336|1", -1, false);
    std::vector<int32_t> keys;
    for (const auto& [key, info] : search.searchAngleInfos) keys.push_back(key);
    // The keys are not folded into one turn: starts at -88 and 359 leave sixteen separate sectors,
    // not the eight of a single search.
    EXPECT_EQ(keys, (std::vector<int32_t>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));

    // Created only now, so the log holds no start angles from the two searches above.
    test::LogRecorder log;
    search.GetSurrroundFog({0, 0}, 8, "10|17.32|1", -1, false);  // one target at 60 degrees: start 180
    // A single target is both the largest and the smallest angle.
    EXPECT_FLOAT_EQ(search.FogCurMaxAngle, 60);
    EXPECT_TRUE(log.Contains("startAngle:180 FogCurMaxAngle:60 FogCuMinAngle:60"));
    // 1.76 / 10 is the tangent of 10 degrees and 7.15 / 6 that of 50, and their middle is 30.
    search.GetSurrroundFog({0, 0}, 8, "10|1.76|1;6|7.15|1", -1, false);  // 10 and 50: start 30
    EXPECT_TRUE(log.Contains("startAngle:30 FogCurMaxAngle:50 FogCuMinAngle:10"));
}

TEST_F(FogSearchTest, AnglesRaysAndBlocks) {
    EXPECT_EQ(FogSearch::GetAngle(0, 0, -1, 0), 180);
    EXPECT_EQ(FogSearch::GetAngle(0, 0, 0, -1), -90);
    // Angles run from -90 up to 270, so the lower left is 225 and not -135. Averaging or comparing
    // target angles depends on this range.
    EXPECT_EQ(FogSearch::GetAngle(0, 0, -1, -1), 225);
    EXPECT_EQ(FogSearch::GetAngle(0, 0, 1, 1), 45);

    FogSearch search;
    search.Init(20);
    search.SetFogInfoBySize(0, 0, 20, 1);
    search.SetFogInfoBySize(5, 2, 1, 0);                          // below the city
    search.SetFogInfoBySize(5, 18, 1, 0);                         // above it
    search.SetFogInfoBySize(1, 10, 1, 0);                         // left
    EXPECT_EQ(search.RayToFindFog({5, 10}, -90), Vector2(5, 2));  // straight down, toward -y
    // 270 and -90 are the same direction and must find the same cell.
    EXPECT_EQ(search.RayToFindFog({5, 10}, 270), Vector2(5, 2));
    EXPECT_EQ(search.RayToFindFog({5, 10}, 90), Vector2(5, 18));
    EXPECT_EQ(search.RayToFindFog({5, 10}, 180), Vector2(1, 10));
    // No fog was put to the right of the city, so the ray leaves the grid and reports a miss.
    EXPECT_EQ(search.RayToFindFog({5, 10}, 0), Vector2(-1, -1));

    // 25 does not divide 60: three blocks per row, and the rows' keys do not collide.
    search.Init(60);
    search.GetSurrroundFog({10, 10}, 25, "", 0, false);
    // 60 / 25 is 2.4, rounded up so that the last, partly filled block is still searched.
    EXPECT_EQ(search.FogCheckSize, 3);
    EXPECT_THROW(search.GetSurrroundFog({10, 10}, 0, "", 0, false), std::invalid_argument);
}

TEST_F(FogSearchTest, ExcludedSquaresPastTheBorderDoNotMarkOtherRows) {
    FogSearch search;
    search.Init(10);
    // The square covers columns 8 to 11 of rows 0 to 3, of which only 8 and 9 exist. The entries
    // "bad" and "1|2" lack the three numbers needed and must not stop the valid one from counting.
    search.GetExcludeInfo({0, 0}, "8|0|4;bad;1|2");
    EXPECT_TRUE(search.IsExcluded(8));
    EXPECT_TRUE(search.IsExcluded(9 + 3 * 10));
    EXPECT_FALSE(search.IsExcluded(0 + 1 * 10));  // column 10 of row 0 would alias this cell
    // Column 11 of row 0 would have key 11, the same as column 1 of row 1.
    EXPECT_FALSE(search.IsExcluded(1 + 1 * 10));
    EXPECT_TRUE(search.CheckExplore({8, 0}, 2));
    EXPECT_FALSE(search.CheckExplore({0, 5}, 5));
}

// Init was never called. The search throws instead of returning (-1, -1), which callers would take
// to mean that no fog is left.
TEST_F(FogSearchTest, ASearchWithoutAGridIsAnError) {
    FogSearch search;
    EXPECT_THROW(search.GetSurrroundFog({10, 10}, 10, "", 0, false), std::logic_error);
}

}  // namespace
}  // namespace slg
