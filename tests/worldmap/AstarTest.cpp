// The product search against the literal list-scanning search: the same path, node for node (cells,
// G, H, F), on random grids of several sizes and densities, on the shared benchmark maps, and in the
// cases where the rules bite (start on the goal, unreachable goals, diagonal squeezes).
#include "worldmap/Astar.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "LiteralAstar.h"
#include "MovingAiMap.h"
#include "RandomMaze.h"
#include "worldmap/AsynAStar.h"

namespace slg {
namespace {

using test::LiteralAstar;
using test::Query;

std::string Describe(const std::vector<Point>& path) {
    std::string text;
    for (const Point& p : path) text += fmt::format("({},{} g{}) ", p.X, p.Y, p.G);
    return text;
}

// Runs both searches; true when they agree (a failure message says where they part).
bool SameSearch(const std::shared_ptr<const MazeGrid>& grid, const Query& query) {
    LiteralAstar literal(*grid, grid->side());
    const std::vector<Point> expected = literal.FindPathNodes(query.start, query.end);
    std::vector<Point> actual;
    Astar(grid, grid->side()).FindPathNodes(query.start, query.end, actual);
    bool same = expected.size() == actual.size();
    for (std::size_t i = 0; same && i < expected.size(); ++i) {
        const Point &e = expected[i], &a = actual[i];
        same = e.X == a.X && e.Y == a.Y && e.G == a.G && e.H == a.H && e.F == a.F;
    }
    same = same && AsynAStar::SimplifyPath(expected) == AsynAStar::SimplifyPath(actual);
    EXPECT_TRUE(same) << fmt::format("from ({},{}) to ({},{})\nliteral: {}\nproduct: {}", query.start.X,
                                     query.start.Y, query.end.X, query.end.Y, Describe(expected),
                                     Describe(actual));
    return same;
}

struct RandomCase {
    int side;
    double density;
    std::uint32_t seed;
};

class AstarRandomGridTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(AstarRandomGridTest, MatchesTheLiteralSearchForEveryQuery) {
    const RandomCase& c = GetParam();
    auto grid = std::make_shared<const MazeGrid>(test::RandomMaze(c.side, c.density, c.seed));
    std::vector<Query> queries = test::RandomQueries(*grid, 40, 0, c.seed + 1);
    const std::vector<Query> near = test::RandomQueries(*grid, 20, 4, c.seed + 2);
    queries.insert(queries.end(), near.begin(), near.end());
    // A search from the goal, to a blocked cell, and to a cell outside the grid find nothing, the
    // first two only after exhausting what they reach.
    if (!queries.empty()) {
        const Point start = queries.front().start;
        queries.push_back({start, start});
        for (int x = 0; x < c.side; ++x)
            if (!grid->IsWalkable(x, c.side - 1)) {
                queries.push_back({start, Point(x, c.side - 1)});
                break;
            }
        queries.push_back({start, Point(c.side, 0)});
    }
    int agreeing = 0;
    for (const Query& query : queries) agreeing += SameSearch(grid, query) ? 1 : 0;
    EXPECT_EQ(agreeing, static_cast<int>(queries.size()));
}

INSTANTIATE_TEST_SUITE_P(Grids, AstarRandomGridTest,
                         ::testing::Values(RandomCase{8, 0.0, 1}, RandomCase{8, 0.3, 2},
                                           RandomCase{20, 0.1, 3}, RandomCase{20, 0.25, 4},
                                           RandomCase{20, 0.45, 5}, RandomCase{40, 0.2, 6},
                                           RandomCase{40, 0.35, 7}, RandomCase{40, 0.5, 8},
                                           RandomCase{64, 0.0, 9}, RandomCase{64, 0.3, 10},
                                           RandomCase{64, 0.4, 11}),
                         [](const auto& info) {
                             return fmt::format("side{}_density{}_seed{}", info.param.side,
                                                static_cast<int>(info.param.density * 100), info.param.seed);
                         });

TEST(AstarBenchMapTest, MatchesTheLiteralSearchOnTheSharedMaps) {
    const auto files = test::BenchMapFiles();
    if (files.empty()) GTEST_SKIP() << "no benchmark maps in " << test::BenchMapsFolder();
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::optional<MazeGrid> read = test::ReadMovingAiMap(file);
        ASSERT_TRUE(read) << file;
        auto grid = std::make_shared<const MazeGrid>(*read);
        // The literal search is quadratic in what it visits: nearby goals keep it to seconds, and the
        // small map also gets goals anywhere.
        std::vector<Query> queries = test::RandomQueries(*grid, 25, 24, 77);
        if (grid->side() <= 100) {
            const auto far = test::RandomQueries(*grid, 25, 0, 78);
            queries.insert(queries.end(), far.begin(), far.end());
        }
        ASSERT_FALSE(queries.empty());
        for (const Query& query : queries) SameSearch(grid, query);
    }
}

MazeGrid Drawn(const std::vector<std::string>& rows) {
    // Row r, column c is cell [c, r]; '#' blocked.
    MazeGrid grid(static_cast<std::int32_t>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] == '#') grid.SetCell(static_cast<int>(c), static_cast<int>(r), MazeGrid::kBlocked);
    return grid;
}

TEST(AstarRulesTest, RefusesADiagonalBetweenTwoBlockedSides) {
    // (1, 1) to (2, 2) is one diagonal step, but [1, 2] and [2, 1] are blocked: no corner cutting.
    auto squeezed = std::make_shared<const MazeGrid>(Drawn({
        "....",
        ".S#.",
        ".#G.",
        "....",
    }));
    std::vector<Point> path;
    Astar(squeezed, 4).FindPathNodes(Point(1, 1), Point(2, 2), path);
    ASSERT_GE(path.size(), 4u);
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        EXPECT_FALSE(std::abs(path[i].X - path[i + 1].X) == 1 && std::abs(path[i].Y - path[i + 1].Y) == 1 &&
                     path[i].X + path[i + 1].X == 3 && path[i].Y + path[i + 1].Y == 3)
            << "stepped diagonally through the squeeze";
    SameSearch(squeezed, {Point(1, 1), Point(2, 2)});
    // One blocked side is enough to refuse the diagonal.
    auto half = std::make_shared<const MazeGrid>(Drawn({"...", ".#.", "..."}));
    Astar(half, 3).FindPathNodes(Point(0, 0), Point(1, 1), path);
    EXPECT_TRUE(path.empty());  // the goal itself is blocked
    Astar(half, 3).FindPathNodes(Point(1, 0), Point(0, 1), path);
    EXPECT_EQ(path.size(), 3u);  // around through (0, 0), not across the blocked centre's corner
}

TEST(AstarRulesTest, StartOnTheGoalFindsNothing) {
    auto open = std::make_shared<const MazeGrid>(MazeGrid(16));
    EXPECT_EQ(Astar(open, 16).FindPath(Point(5, 5), Point(5, 5)), nullptr);
    LiteralAstar literal(*open, 16);
    EXPECT_EQ(literal.FindPath(Point(5, 5), Point(5, 5)), nullptr);
    EXPECT_EQ(literal.CloseList.size(), 256u);  // it exhausted the grid first
}

TEST(AstarRulesTest, FindPathGivesTheGoalWithParentsBackToTheStart) {
    auto open = std::make_shared<const MazeGrid>(MazeGrid(10));
    Point start(1, 1);
    std::shared_ptr<Point> goal = Astar(open, 10).FindPath(start, Point(4, 1), true);
    ASSERT_TRUE(goal);
    std::vector<std::pair<int, int>> cells;
    for (auto p = goal; p; p = p->ParentPoint) cells.emplace_back(p->X, p->Y);
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{4, 1}, {3, 1}, {2, 1}, {1, 1}}));
    EXPECT_EQ(goal->G, 30);
    EXPECT_EQ(goal->H, 0);
    EXPECT_EQ(goal->F, 30);
}

TEST(AstarRulesTest, SearchesOnlyTheGivenSizeAndRefusesAStartOutsideIt) {
    auto open = std::make_shared<const MazeGrid>(MazeGrid(10));
    // Within 3 by 3 the goal (5, 5) is out of reach.
    EXPECT_EQ(Astar(open, 3).FindPath(Point(0, 0), Point(5, 5)), nullptr);
    EXPECT_TRUE(Astar(open, 10).FindPath(Point(0, 0), Point(5, 5)));
    EXPECT_THROW(Astar(open, 10).FindPath(Point(-1, 0), Point(5, 5)), std::out_of_range);
    EXPECT_THROW(Astar(open, 11), std::invalid_argument);
    EXPECT_THROW(Astar(nullptr, 0), std::invalid_argument);
}

TEST(AstarRulesTest, ReusedWorkspaceForgetsTheEarlierSearch) {
    // A second search on a smaller grid after a large one, and the first grid again: same answers as
    // fresh searches (stale marks must read as unseen).
    auto large = std::make_shared<const MazeGrid>(test::RandomMaze(50, 0.3, 21));
    auto small = std::make_shared<const MazeGrid>(test::RandomMaze(12, 0.2, 22));
    for (int round = 0; round < 3; ++round) {
        for (const Query& q : test::RandomQueries(*large, 5, 0, 30 + round)) SameSearch(large, q);
        for (const Query& q : test::RandomQueries(*small, 5, 0, 40 + round)) SameSearch(small, q);
    }
}

}  // namespace
}  // namespace slg
