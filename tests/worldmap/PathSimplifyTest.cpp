// Simplified paths: keys from the goal (1) to the start, straight runs reduced to their ends, at most
// 101 keys; and the collinearity test they rest on.
#include <gtest/gtest.h>

#include "worldmap/Astar.h"
#include "worldmap/AsynAStar.h"

namespace slg {
namespace {

using platform::Vector3;

FindResult::Path Search(const std::shared_ptr<const MazeGrid>& grid, Point start, Point end) {
    std::vector<Point> path;
    Astar(grid, grid->side()).FindPathNodes(start, end, path);
    return AsynAStar::SimplifyPath(path);
}

std::vector<Point> Cells(const std::vector<std::pair<int, int>>& cells) {
    std::vector<Point> points;
    for (auto [x, y] : cells) points.emplace_back(x, y);
    return points;
}

TEST(PathSimplifyTest, StraightRunsBecomeTheirTwoEnds) {
    auto open = std::make_shared<const MazeGrid>(MazeGrid(32));
    // Ten cells along x, along y, and a 45-degree staircase: the goal under key 1, the start under key 2.
    EXPECT_EQ(Search(open, Point(2, 5), Point(11, 5)),
              (FindResult::Path{{1, Vector3(11, 0, 5)}, {2, Vector3(2, 0, 5)}}));
    EXPECT_EQ(Search(open, Point(7, 20), Point(7, 11)),
              (FindResult::Path{{1, Vector3(7, 0, 11)}, {2, Vector3(7, 0, 20)}}));
    EXPECT_EQ(Search(open, Point(3, 3), Point(12, 12)),
              (FindResult::Path{{1, Vector3(12, 0, 12)}, {2, Vector3(3, 0, 3)}}));
    EXPECT_EQ(Search(open, Point(12, 3), Point(3, 12)),
              (FindResult::Path{{1, Vector3(3, 0, 12)}, {2, Vector3(12, 0, 3)}}));
}

TEST(PathSimplifyTest, KeepsEachTurnAndOnlyTheTurns) {
    // Goal (4, 2) back to start (0, 0): along y to (4, 0)... written goal first.
    const auto path = Cells({{4, 2}, {4, 1}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}});
    EXPECT_EQ(AsynAStar::SimplifyPath(path),
              (FindResult::Path{{1, Vector3(4, 0, 2)}, {2, Vector3(4, 0, 0)}, {3, Vector3(0, 0, 0)}}));
    // A diagonal run followed by a straight one: the corner is kept.
    const auto bend = Cells({{5, 3}, {4, 2}, {3, 1}, {2, 0}, {1, 0}, {0, 0}});
    EXPECT_EQ(AsynAStar::SimplifyPath(bend),
              (FindResult::Path{{1, Vector3(5, 0, 3)}, {2, Vector3(2, 0, 0)}, {3, Vector3(0, 0, 0)}}));
    // A lone start and no path.
    EXPECT_EQ(AsynAStar::SimplifyPath(Cells({{3, 4}})), (FindResult::Path{{1, Vector3(3, 0, 4)}}));
    EXPECT_TRUE(AsynAStar::SimplifyPath({}).empty());
}

TEST(PathSimplifyTest, CutsAt101KeysBeforeReachingTheStart) {
    // A zig-zag whose every node is a turn: 300 nodes, so the cut comes long before the start.
    std::vector<Point> zigzag;
    for (int i = 0; i < 300; ++i) zigzag.emplace_back(i, i % 2);
    const FindResult::Path res = AsynAStar::SimplifyPath(zigzag);
    ASSERT_EQ(res.size(), 101u);
    EXPECT_EQ(res.begin()->first, 1);
    EXPECT_EQ(res.rbegin()->first, 101);
    EXPECT_EQ(res.at(101), Vector3(100, 0, 0));
    // 101 nodes exactly fit; 102 lose the start.
    zigzag.resize(101);
    EXPECT_EQ(AsynAStar::SimplifyPath(zigzag).at(101), Vector3(100, 0, 0));
    zigzag.emplace_back(101, 1);
    EXPECT_EQ(AsynAStar::SimplifyPath(zigzag).size(), 101u);
}

TEST(PathSimplifyTest, CheckRateTellsCollinearPoints) {
    EXPECT_TRUE(AsynAStar::CheckRate(Point(0, 0), Point(1, 1), Point(2, 2)));
    EXPECT_TRUE(AsynAStar::CheckRate(Point(0, 0), Point(2, 1), Point(4, 2)));
    EXPECT_TRUE(AsynAStar::CheckRate(Point(1, 5), Point(1, 3), Point(1, 0)));
    EXPECT_FALSE(AsynAStar::CheckRate(Point(0, 0), Point(1, 1), Point(2, 1)));
    EXPECT_FALSE(AsynAStar::CheckRate(Point(5, 5), Point(4, 4), Point(4, 3)));
}

}  // namespace
}  // namespace slg
