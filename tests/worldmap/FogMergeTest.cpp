// The fog change detection and square merge against their literal reference on many patterns, and
// the rules' own examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "LiteralFogTool.h"
#include "platform/codec/Lz4Block.h"
#include "support/EngineFixture.h"
#include "worldmap/LZ4Tool.h"

namespace slg {
namespace {

using Cell = std::function<bool(int x, int y)>;  // whether block cell (x, y) is '1'

// Builds a block payload: one character per cell, row after row, then compressed. isOne is called
// exactly once per cell in that order, which the seeded test relies on because its predicate draws
// a random number at each call.
std::string Block(int idxLine, const Cell& isOne) {
    std::string bytes(static_cast<size_t>(idxLine * idxLine), '0');
    for (int cy = 0; cy < idxLine; ++cy) {
        for (int cx = 0; cx < idxLine; ++cx) {
            if (isOne(cx, cy)) bytes[static_cast<size_t>(cx + cy * idxLine)] = '1';
        }
    }
    return platform::Lz4Block::Compress(bytes);
}

// Two squares are equal only when corner, state and size all agree, so a square of the right shape
// with the wrong state still fails.
bool operator==(const FogChangeInfonfo& a, const FogChangeInfonfo& b) {
    return a.idx == b.idx && a.state == b.state && a.size == b.size;
}

// Gives each test a newly built tool. Tests that use a grid side of 20 set scale themselves before
// the reset.
class FogMergeTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        tool_ = LZ4Tool();
    }
    LZ4Tool tool_;
};

// One ProcessFogData call. fogidx counts blocks row by row, and end marks a call that merges the
// changes gathered so far into squares.
struct BlockCall {
    int fogidx;
    Cell cells;
    bool end;
};

// A grid side, a block side, the baseline state of the reset and the calls in order. idxLine must
// divide scale, or ProcessFogData refuses the block.
struct Pattern {
    const char* name;
    int scale;
    int idxLine;
    int resetState;
    std::vector<BlockCall> blocks;
};

// Feeds the same payloads to the tool and to the literal reference, then compares the changed
// keys, the squares and the state left for each key. Order counts in both lists, so the tool must
// find the same squares in the same sequence, not merely cover the same cells.
TEST_F(FogMergeTest, ChangeListsAndSquaresMatchTheLiteralRules) {
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    std::vector<std::vector<bool>> noise(3);
    for (auto& grid : noise) {
        grid.resize(100 * 100);
        // Seven of the ten possible remainders give a '1', hence about 70% of the cells.
        for (size_t i = 0; i < grid.size(); ++i) grid[i] = random() % 10 < 7;
    }
    // The index uses a row length of 100, so these cells fit only patterns whose idxLine is 100.
    const auto noiseOf = [&noise](size_t which) {
        return [&noise, which](int x, int y) { return noise[which][static_cast<size_t>(x + y * 100)]; };
    };
    // No two '1' cells of a checkerboard share a side, so no square can grow beyond a single cell.
    const Cell checker = [](int x, int y) { return (x + y) % 2 == 0; };
    // A bar 3 wide and 7 high joined to one 9 wide and 3 high. They overlap in rows 4 to 6, so
    // squares compete for the same cells and the order of choice shows.
    const Cell ell = [](int x, int y) { return (x < 3 && y < 7) || (y >= 4 && y < 7 && x < 9); };
    // Used in blocks 1 and 2 of a 2 by 2 layout, this fills grid column 19 beside column 0 of the
    // following rows, cells whose keys are neighbours although they lie on opposite edges.
    const Cell rightColumnAndFirstColumn = [](int x, int /*y*/) { return x == 9 || x == 0; };
    const Cell all = [](int, int) { return true; };
    // A disc of radius 30 around (40, 50) that stays inside its block, so its squares meet a
    // curved edge on every side.
    const Cell blob = [](int x, int y) { return (x - 40) * (x - 40) + (y - 50) * (y - 50) < 900; };
    const std::vector<Pattern> patterns = {
        {"random 70% in four blocks",
         200,
         100,
         0,
         {{0, noiseOf(0), false}, {1, noiseOf(1), false}, {2, noiseOf(2), false}, {3, noiseOf(0), true}}},
        {"random against a reset to 1", 200, 100, 1, {{3, noiseOf(1), false}, {0, noiseOf(2), true}}},
        {"checkerboard", 20, 10, 0, {{0, checker, false}, {3, checker, true}}},
        {"L shape", 20, 10, 0, {{0, ell, true}}},
        {"edges of the grid",
         20,
         10,
         0,
         {{1, rightColumnAndFirstColumn, false}, {2, rightColumnAndFirstColumn, false}, {3, all, true}}},
        {"whole blocks and a disc", 200, 100, 0, {{0, all, false}, {1, blob, false}, {3, all, true}}},
        {"one block twice without a reset", 20, 10, 0, {{0, ell, false}, {0, ell, true}}},
    };
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        // A new tool for each pattern, since changes and squares would otherwise carry over from
        // the one before.
        tool_ = LZ4Tool();
        tool_.scale = pattern.scale;
        test::LiteralFogTool literal;
        literal.scale = pattern.scale;
        tool_.MemsetFogData(pattern.resetState, pattern.scale);
        literal.MemsetFogData(pattern.resetState, pattern.scale);
        for (const auto& call : pattern.blocks) {
            const std::string block = Block(pattern.idxLine, call.cells);
            tool_.ProcessFogData(pattern.scale, block, pattern.idxLine, call.fogidx, call.end);
            literal.ProcessFogData(pattern.scale, block, pattern.idxLine, call.fogidx, call.end);
        }
        EXPECT_EQ(tool_.MapFogChangeTempIdxs(), literal.MapFogChangeTempIdxs);
        // The sizes must match before the loop indexes both lists; hence ASSERT and not EXPECT.
        ASSERT_EQ(tool_.MapFogChangeInfos().size(), literal.MapFogChangeInfos.size());
        for (size_t i = 0; i < literal.MapFogChangeInfos.size(); ++i) {
            ASSERT_TRUE(tool_.MapFogChangeInfos()[i] == literal.MapFogChangeInfos[i]) << "square " << i;
        }
        // This walks the keys the reference knows. The seeded test below also checks that the
        // other keys are absent.
        for (const auto& [key, state] : literal.MapFogChangeTemp)
            EXPECT_EQ(tool_.GetFogChangeTemp(key), state);
    }
}

// Seeded grids whose sides and blocks put runs of changed cells across 64-row word boundaries, on
// the grid's last rows and columns, and with dense fog that grows squares over several words and
// blocks; blocks arrive in random order, some twice, some merges happen half-way, and some baselines
// are set cell by cell.
TEST_F(FogMergeTest, SeededGridsMatchTheLiteralRulesAcrossWordAndGridEdges) {
    struct Grid {
        int scale;
        int idxLine;
    };
    // Each block side divides its grid side. Sides 128 and 192 end exactly on a 64-row word, while
    // 130 leaves 2 rows in a third word, 200 leaves 8 in a fourth and 70 leaves 6 in a second. The
    // 130 by 13 case has 100 small blocks, the 70 by 70 case just one.
    const std::vector<Grid> grids = {{128, 64}, {192, 96}, {130, 65}, {130, 13}, {200, 100}, {70, 70}};
    std::mt19937 random(20261226);
    for (int round = 0; round < 24; ++round) {
        const Grid grid = grids[static_cast<size_t>(round) % grids.size()];
        // The density changes every six rounds while the grid changes every round, so the 24
        // rounds pair each of the six grids with each of the four densities.
        const int fogPercent = std::vector<int>{50, 70, 90, 97}[static_cast<size_t>(round / 6)];
        // Rounds 4, 9, 14 and 19 reset to 2, a state that neither '0' nor '1' in a block matches;
        // the other rounds use 0 or 1 by parity.
        const int resetState = round % 5 == 4 ? 2 : round % 2;
        const bool cellBaselines = round % 3 == 2;
        SCOPED_TRACE("round " + std::to_string(round) + ": side " + std::to_string(grid.scale) +
                     ", blocks of " + std::to_string(grid.idxLine) + ", fog " + std::to_string(fogPercent) +
                     "%");
        tool_ = LZ4Tool();
        tool_.scale = grid.scale;
        test::LiteralFogTool literal;
        literal.scale = grid.scale;
        tool_.MemsetFogData(resetState, grid.scale);
        literal.MemsetFogData(resetState, grid.scale);
        if (cellBaselines) {
            // These writes come after the reset, which sets the baseline of the whole grid. States
            // 0 to 2 are mixed in at random keys, so equal block cells can be a change in one
            // place and none in another.
            for (int i = 0; i < grid.scale * 3; ++i) {
                // Key and state are drawn in separate statements, which fixes the order of the
                // draws and so keeps the sequence the same everywhere.
                const int key = static_cast<int>(random() % static_cast<unsigned>(grid.scale * grid.scale));
                const int state = static_cast<int>(random() % 3);
                tool_.SetFogInfo(key, state);
                literal.MapFogInfos[key] = state;
            }
        }
        // With side 130 and blocks of 13 this is 10 per row, hence fogidx 0 to 99.
        const int blocksPerRow = grid.scale / grid.idxLine;
        std::vector<int> order(static_cast<size_t>(blocksPerRow * blocksPerRow));
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::shuffle(order.begin(), order.end(), random);
        order.push_back(order[random() % order.size()]);  // one block twice, with other contents
        for (size_t i = 0; i < order.size(); ++i) {
            // The predicate ignores its coordinates and draws anew for each cell, so the repeated
            // block gets other contents. The payload is built once and handed to both tools;
            // building it twice would give them different cells.
            const std::string block =
                Block(grid.idxLine, [&](int, int) { return static_cast<int>(random() % 100) < fogPercent; });
            // The last call always merges, so no change is left pending at the comparison; earlier
            // calls merge about one time in eight.
            const bool end = i + 1 == order.size() || random() % 8 == 0;
            tool_.ProcessFogData(grid.scale, block, grid.idxLine, order[i], end);
            literal.ProcessFogData(grid.scale, block, grid.idxLine, order[i], end);
        }
        ASSERT_EQ(tool_.MapFogChangeTempIdxs(), literal.MapFogChangeTempIdxs);
        ASSERT_EQ(tool_.MapFogChangeInfos().size(), literal.MapFogChangeInfos.size());
        for (size_t i = 0; i < literal.MapFogChangeInfos.size(); ++i) {
            ASSERT_TRUE(tool_.MapFogChangeInfos()[i] == literal.MapFogChangeInfos[i]) << "square " << i;
        }
        // Visiting every key of the grid catches entries the tool has in excess as well as those
        // it lacks.
        for (int key = 0; key < grid.scale * grid.scale; ++key) {
            const auto entry = literal.MapFogChangeTemp.find(key);
            ASSERT_EQ(tool_.HasFogChangeTemp(key), entry != literal.MapFogChangeTemp.end()) << key;
            if (entry != literal.MapFogChangeTemp.end()) {
                ASSERT_EQ(tool_.GetFogChangeTemp(key), entry->second) << key;
            }
        }
    }
}

// A cell is a change only if it differs from the baseline. The first half has no differences; the
// second half sends the same payload against a baseline of 0, where all 10000 cells differ.
TEST_F(FogMergeTest, AWholeBlockAfterAResetToTheSameStateRecordsNothing) {
    const std::string ones = Block(100, [](int, int) { return true; });
    tool_.MemsetFogData(1, 800);
    tool_.ProcessFogData(800, ones, 100, 9, true);
    EXPECT_TRUE(tool_.MapFogChangeTempIdxs().empty());
    EXPECT_TRUE(tool_.MapFogChangeInfos().empty());

    tool_.MemsetFogData(0, 800);
    tool_.ProcessFogData(800, ones, 100, 9, true);  // block 9: columns 100.., rows 100..
    EXPECT_EQ(tool_.MapFogChangeTempIdxs().size(), 10000u);
    ASSERT_EQ(tool_.MapFogChangeInfos().size(), 1u);
    // The whole block becomes one square of side 100, with its corner at key 100 + 100 * 800 =
    // 80100.
    EXPECT_TRUE((tool_.MapFogChangeInfos()[0] == FogChangeInfonfo{100 + 100 * 800, 1, 100}));
}

// Cells (4, 4), (5, 4) and (4, 5) would need (5, 5) to form a square of side 2, so each stays
// single. The result runs down column 4 before column 5, giving keys 84, 104, 85, which is not
// ascending key order.
TEST_F(FogMergeTest, AnLOfThreeCellsGivesThreeSinglesInColumnOrder) {
    tool_.scale = 20;
    tool_.MemsetFogData(0, 20);
    const Cell ell = [](int x, int y) {
        return (x == 4 && y == 4) || (x == 5 && y == 4) || (x == 4 && y == 5);
    };
    tool_.ProcessFogData(20, Block(10, ell), 10, 0, true);
    const std::vector<FogChangeInfonfo> expected = {
        {4 + 4 * 20, 1, 1}, {4 + 5 * 20, 1, 1}, {5 + 4 * 20, 1, 1}};
    ASSERT_EQ(tool_.MapFogChangeInfos().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(tool_.MapFogChangeInfos()[i] == expected[i]) << i;
}

// Cell (19, 9) has key 199 and cell (0, 10) has key 200. A merge that looked only at neighbouring
// keys would join them across the edge.
TEST_F(FogMergeTest, SquaresNeverWrapAcrossTheGridEdge) {
    tool_.scale = 20;
    tool_.MemsetFogData(0, 20);
    // Last column of block 1 (grid column 19) and first column of block 2 (the next row band's column 0).
    tool_.ProcessFogData(20, Block(10, [](int x, int) { return x == 9; }), 10, 1, false);
    tool_.ProcessFogData(20, Block(10, [](int x, int) { return x == 0; }), 10, 2, true);
    for (const auto& square : tool_.MapFogChangeInfos()) {
        EXPECT_EQ(square.size, 1) << square.idx;  // a 1-wide column: no square may grow sideways
    }
    // Ten cells from each column, each its own square.
    EXPECT_EQ(tool_.MapFogChangeInfos().size(), 20u);
}

TEST_F(FogMergeTest, ABlockTwiceKeepsDuplicateKeysAndSkipsTheSecondCopy) {
    tool_.scale = 20;
    tool_.MemsetFogData(0, 20);
    // A single cell, key 2 + 3 * 20 = 62.
    const std::string block = Block(10, [](int x, int y) { return x == 2 && y == 3; });
    tool_.ProcessFogData(20, block, 10, 0, false);
    tool_.ProcessFogData(20, block, 10, 0, true);
    // The second call still compares with the reset baseline and records the key again; changes
    // are not folded into the baseline between calls.
    EXPECT_EQ(tool_.MapFogChangeTempIdxs(), (std::vector<int32_t>{2 + 3 * 20, 2 + 3 * 20}));
    ASSERT_EQ(tool_.MapFogChangeInfos().size(), 1u);
    // A merged cell's state becomes -1, which is how the second copy of key 62 is passed over and
    // yields no second square.
    EXPECT_EQ(tool_.GetFogChangeTemp(2 + 3 * 20), -1);
}

}  // namespace
}  // namespace slg
