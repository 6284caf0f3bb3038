// The grids: making and resizing them, footprints, reach points, and the errors a script gets.
#include <gtest/gtest.h>

#include "worldmap/AsynAStar.h"

namespace slg {
namespace {

// Drives a path finder's walkability grids, each stored under an id, and reads them back. Fill and
// Grid write cells straight into the stored grid, while Rows goes through CheckMaze and draws a
// window as text, one '|'-ended row per y from y0 upward, so an expectation looks like the grid
// itself. The tests go from making and resizing grids to marking footprints, probing for a reach
// point and rejecting bad calls. GoogleTest builds a fresh fixture for each test, so ids used in
// one test mean nothing in the next.
class MazeTest : public ::testing::Test {
  protected:
    // Looks the grid up again on each call, so a write after InitMaze or ReSizeMaze reaches the
    // grid now held under the id.
    MazeGrid& Grid(std::int64_t uId) { return *finder_.MazeMap.at(uId); }
    void Fill(std::int64_t uId, std::uint8_t value) {
        MazeGrid& grid = Grid(uId);
        for (int x = 0; x < grid.side(); ++x)
            for (int y = 0; y < grid.side(); ++y) grid.SetCell(x, y, value);
    }
    // Rows y0..y1 of columns x0..x1, '.' walkable, '#' blocked, rows separated by '|'.
    std::string Rows(std::int64_t uId, int x0, int y0, int x1, int y1) {
        std::string text;
        for (int y = y0; y <= y1; ++y) {
            // CheckMaze throws outside the grid, so the window asked for must lie wholly inside
            // it.
            for (int x = x0; x <= x1; ++x) text += finder_.CheckMaze(uId, x, y) == 1 ? '.' : '#';
            text += '|';
        }
        return text;
    }
    AsynAStar finder_{1};
};

// An unknown id and a grid of side 0 both report size 0, so the size alone can't tell them apart.
// The second InitMaze on id 7 must drop the blocked cells as well as change the side.
TEST_F(MazeTest, InitReplacesAndSizeReportsTheSide) {
    EXPECT_EQ(finder_.GetMazeSize(7), 0);
    finder_.InitMaze(7, 6);
    EXPECT_EQ(finder_.GetMazeSize(7), 6);
    EXPECT_EQ(finder_.CheckMaze(7, 5, 5), 1);
    Fill(7, MazeGrid::kBlocked);
    finder_.InitMaze(7, 3);
    EXPECT_EQ(Rows(7, 0, 0, 2, 2), "...|...|...|");
    finder_.InitMaze(8, 0);
    EXPECT_EQ(finder_.GetMazeSize(8), 0);
}

TEST_F(MazeTest, ResizeShiftsTheOldGridByTheOffset) {
    finder_.ReSizeMaze(9, 4, 1);  // no grid yet: a plain new one
    EXPECT_EQ(finder_.GetMazeSize(9), 4);
    finder_.InitMaze(7, 6);
    Fill(7, MazeGrid::kBlocked);
    // Two walkable marks in a blocked grid make the shift visible: with offset 1, (0, 0) lands on
    // (1, 1) and (3, 2) on (4, 3).
    Grid(7).SetCell(0, 0, MazeGrid::kWalkable);
    Grid(7).SetCell(3, 2, MazeGrid::kWalkable);
    // new [i + 1, j + 1] = old [i, j] for i and j below 6 - 2; the rest walkable.
    finder_.ReSizeMaze(7, 6, 1);
    EXPECT_EQ(Rows(7, 0, 0, 5, 5),
              "......|"
              "..###.|"
              ".####.|"
              ".###..|"
              ".####.|"
              "......|");
    // Growing: a 6 grid shifted by 2 into 10 (the old side must be at least 10 - 4).
    finder_.ReSizeMaze(7, 10, 2);
    EXPECT_EQ(finder_.GetMazeSize(7), 10);
    // With offset 2 these trace back to (0, 0), (1, 1), (2, 1) and (4, 3) of the previous grid;
    // only (2, 1) was blocked.
    EXPECT_EQ(finder_.CheckMaze(7, 2, 2), 1);
    EXPECT_EQ(finder_.CheckMaze(7, 3, 3), 1);
    EXPECT_EQ(finder_.CheckMaze(7, 4, 3), 0);
    EXPECT_EQ(finder_.CheckMaze(7, 6, 5), 1);
}

// A block covers two cells per axis, so block 1 with extent 2 spans cells 2 * 1 to 2 * 3 - 1 = 5,
// and its inside is 3..4.
TEST_F(MazeTest, FootprintsBlockTheirInsideAndKeepTheirRim) {
    finder_.InitMaze(1, 10);
    finder_.SetBlockMaze(1, 1, 1, 2, 2, 1);  // cells 2..5 both ways
    EXPECT_EQ(Rows(1, 1, 1, 6, 6),
              "......|"
              "......|"
              "..##..|"
              "..##..|"
              "......|"
              "......|");
    // A one-block footprint is all rim: all four cells walkable again.
    finder_.SetBlockMaze(1, 1, 1, 1, 1, 1);
    // The rim is written as walkable, not left alone: cells 2..3 open up, which clears (3, 3) out
    // of the larger footprint's inside.
    EXPECT_EQ(Rows(1, 2, 2, 5, 5), "....|..#.|.##.|....|");
    finder_.SetBlockMaze(1, 1, 1, 2, 2, 1);
    finder_.SetBlockMaze(1, 1, 1, 2, 2, 3);  // any other act changes nothing
    EXPECT_EQ(finder_.CheckMaze(1, 3, 3), 0);
    finder_.SetBlockMaze(1, 1, 1, 2, 2, 2);  // act 2 clears the whole footprint
    EXPECT_EQ(Rows(1, 2, 2, 5, 5), "....|....|....|....|");
}

TEST_F(MazeTest, FootprintsReachingOutOfTheGridMarkOnlyTheirInsidePart) {
    finder_.InitMaze(1, 10);
    finder_.SetBlockMaze(1, 4, 4, 3, 3, 1);  // cells 8..13: only 8 and 9 exist, 8 is rim
    EXPECT_EQ(Rows(1, 8, 8, 9, 9), "..|.#|");
    finder_.SetBlockMaze(1, -1, -1, 2, 2, 1);  // cells -2..1: the inside -1..0 holds [0, 0]
    EXPECT_EQ(Rows(1, 0, 0, 1, 1), "#.|..|");
    finder_.SetBlockMaze(1, 100, 100, 5, 5, 1);  // wholly outside: nothing
    finder_.SetBlockMaze(1, 0, 0, -3, 2, 1);     // no extent: nothing
    // Still blocked by the footprint at -1, so neither of the last two calls rewrote it.
    EXPECT_EQ(finder_.CheckMaze(1, 0, 0), 0);
}

struct ReachCase {
    const char* name;
    std::vector<std::pair<int, int>> walkable;
    std::pair<int, int> query;
    std::pair<int, int> expected;
};

// After the cell itself, the probes move along the diagonal through (x+1, y+1), (x+2, y+2) and so
// on. That is why (5, 6), above (5, 5), beats (4, 5), which is reached only as the left neighbour
// of (5, 5). The far case (17, 16) is the right neighbour of (16, 16), twelve diagonal steps from
// (4, 4).
TEST_F(MazeTest, ReachPointProbesInTheirOrder) {
    const std::vector<ReachCase> cases = {
        {"the cell itself", {{4, 4}, {5, 4}}, {4, 4}, {4, 4}},
        {"right neighbour first", {{5, 4}, {3, 4}, {4, 3}}, {4, 4}, {5, 4}},
        {"then the lower one", {{4, 3}, {3, 4}}, {4, 4}, {4, 3}},
        {"then the left one", {{3, 4}}, {4, 4}, {3, 4}},
        {"the upper one only around (x+1, y+1)", {{4, 5}, {5, 6}}, {4, 4}, {5, 6}},
        {"upper neighbour of the cell comes last of the first ring", {{4, 5}}, {4, 4}, {4, 5}},
        {"the 49th probe", {{17, 16}}, {4, 4}, {17, 16}},
        {"beyond the 49th probe: the corner", {{17, 18}}, {4, 4}, {0, 0}},
        {"nothing walkable: the corner", {}, {4, 4}, {0, 0}},
        {"from outside the grid", {{0, 4}}, {-1, 4}, {0, 4}},
    };
    finder_.InitMaze(3, 40);
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the cells opened by the previous case. It also blocks (0, 0), so the corner
        // returned on failure isn't itself walkable here.
        Fill(3, MazeGrid::kBlocked);
        for (auto [x, y] : c.walkable) Grid(3).SetCell(x, y, MazeGrid::kWalkable);
        const Point reach = finder_.GetReachPoint(3, c.query.first, c.query.second);
        EXPECT_EQ(std::make_pair(reach.X, reach.Y), c.expected);
        EXPECT_EQ(reach.ParentPoint, nullptr);
        EXPECT_EQ(reach.F + reach.G + reach.H, 0);
    }
}

TEST_F(MazeTest, BadRequestsAreTheCallersErrorsAndChangeNothing) {
    finder_.InitMaze(5, 4);
    const platform::Vector3 here(1, 0, 1);
    EXPECT_THROW(finder_.CheckMaze(6, 0, 0), std::invalid_argument);
    EXPECT_THROW(finder_.SetBlockMaze(6, 0, 0, 1, 1, 1), std::invalid_argument);
    // Act 3 does nothing on a known grid, yet an unknown id still throws.
    EXPECT_THROW(finder_.SetBlockMaze(6, 0, 0, 1, 1, 3), std::invalid_argument);
    EXPECT_THROW(finder_.GetReachPoint(6, 0, 0), std::invalid_argument);
    EXPECT_THROW(finder_.GoFindWay(6, here, here, 1, 2, 3), std::invalid_argument);
    EXPECT_THROW(finder_.CheckMaze(5, 4, 0), std::out_of_range);
    EXPECT_THROW(finder_.CheckMaze(5, 0, -1), std::out_of_range);
    EXPECT_THROW(finder_.InitMaze(5, -1), std::invalid_argument);
    EXPECT_THROW(finder_.InitMaze(5, MazeGrid::kMaxSide + 1), std::invalid_argument);
    EXPECT_THROW(finder_.ReSizeMaze(5, -2, 0), std::invalid_argument);
    EXPECT_THROW(finder_.ReSizeMaze(5, 8, -1), std::invalid_argument);
    // Shrinking the new side by the offset at both ends gives 10 - 2 * 1 = 8, more than the 4
    // cells there are.
    EXPECT_THROW(finder_.ReSizeMaze(5, 10, 1), std::invalid_argument);  // needs an old side of 8
    EXPECT_EQ(finder_.GetMazeSize(5), 4);
    EXPECT_EQ(finder_.CheckMaze(5, 3, 3), 1);
    // The rejected GoFindWay must not leave an answer behind for a script to receive.
    EXPECT_EQ(finder_.FinishedCount(), 0u);
}

}  // namespace
}  // namespace slg
