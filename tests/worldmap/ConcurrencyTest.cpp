// Searches on several workers while the main thread keeps changing the grids: every search answers for
// the grid as it was when it was asked for, and a write copies a grid only while a search holds it.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "RandomMaze.h"
#include "worldmap/Astar.h"
#include "worldmap/AsynAStar.h"
#include "worldmap/MazeSnapshot.h"

namespace slg {
namespace {

FindResult::Path ExpectedRes(const std::shared_ptr<const MazeGrid>& grid, const test::Query& query) {
    std::vector<Point> path;
    Astar(grid, grid->side()).FindPathNodes(query.start, query.end, path);
    return AsynAStar::SimplifyPath(path);
}

TEST(ConcurrencyTest, SearchesSeeTheGridOfTheirRequestWhileFootprintsChange) {
    AsynAStar finder(8);
    constexpr std::int64_t kId = 42;
    finder.InitMaze(kId, 120);
    finder.MazeMap.at(kId) = std::make_shared<MazeGrid>(test::RandomMaze(120, 0.2, 5));
    std::mt19937 random(9);
    std::uniform_int_distribution<int> block(0, 59), size(1, 6), act(1, 2);
    std::map<int, FindResult::Path> expected;
    int pathId = 0;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 8; ++i) {
            // The grid as this request sees it (a copy, so later writes cannot reach it).
            auto seen = std::make_shared<const MazeGrid>(*finder.MazeMap.at(kId));
            const auto queries = test::RandomQueries(*seen, 1, 0, static_cast<std::uint32_t>(round * 8 + i));
            if (queries.empty()) continue;
            const test::Query& q = queries.front();
            const platform::Vector3 from(static_cast<float>(q.start.X), 0, static_cast<float>(q.start.Y));
            const platform::Vector3 to(static_cast<float>(q.end.X), 0, static_cast<float>(q.end.Y));
            finder.GoFindWay(kId, from, to, round, i, ++pathId);
            expected[pathId] = ExpectedRes(seen, q);
            // Footprints land while the searches run.
            for (int k = 0; k < 3; ++k)
                finder.SetBlockMaze(kId, block(random), block(random), size(random), size(random),
                                    act(random));
        }
        if (round % 10 == 9) finder.ReSizeMaze(kId, 120, 0);  // a replacement while searches may run
    }
    ASSERT_TRUE(finder.WaitForSearches(std::chrono::seconds(60)));
    std::size_t checked = 0;
    while (std::optional<FindResult> result = finder.TakeFinished()) {
        ASSERT_TRUE(expected.count(result->pathId)) << result->pathId;
        EXPECT_EQ(result->res, expected.at(result->pathId)) << "path " << result->pathId;
        ++checked;
    }
    EXPECT_EQ(checked, expected.size());
}

TEST(ConcurrencyTest, AWriteCopiesTheGridOnlyWhileASearchHoldsIt) {
    AsynAStar finder(1);
    finder.InitMaze(1, 16);
    std::shared_ptr<MazeGrid> before = finder.MazeMap.at(1);
    {
        MazeSnapshot held(before);
        finder.SetBlockMaze(1, 1, 1, 2, 2, 1);
        EXPECT_NE(finder.MazeMap.at(1), before);  // written into a copy
        EXPECT_EQ(before->CheckMaze(3, 3), 1);    // the held grid is unchanged
        EXPECT_EQ(finder.CheckMaze(1, 3, 3), 0);  // the current one has the footprint
        std::shared_ptr<MazeGrid> copy = finder.MazeMap.at(1);
        finder.SetBlockMaze(1, 4, 4, 2, 2, 1);  // nobody holds the copy: written in place
        EXPECT_EQ(finder.MazeMap.at(1), copy);
    }
    std::shared_ptr<MazeGrid> current = finder.MazeMap.at(1);
    finder.GoFindWay(1, {0, 0, 0}, {15, 0, 15}, 0, 0, 1);
    ASSERT_TRUE(finder.WaitForSearches(std::chrono::seconds(30)));
    finder.SetBlockMaze(1, 6, 6, 1, 1, 2);  // the finished search let go of it
    EXPECT_EQ(finder.MazeMap.at(1), current);
}

}  // namespace
}  // namespace slg
