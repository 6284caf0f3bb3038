// MazeGrid: cells, footprints, the resize copy and the reach-point probes.
#include "worldmap/MazeGrid.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace slg {

namespace {

// Stores a square maze as one flat x-major array and implements the checked access, footprint
// marking, resizing and reach-point search on it. Coordinates are 64-bit, so positions far outside
// the grid can be tested before they are turned into an index. The writing methods do not look at
// the pins: the owner must check IsPinned first and write to a copy when a search still holds the
// grid.
constexpr int kReachProbes = 49;

// Probe k (1 to 49) of a reach-point search from (x, y): around the centre (x + r, y + r) with
// r = k div 4, in turn right, lower (y - 1), left and upper neighbours.
void ProbeCell(std::int64_t x, std::int64_t y, int k, std::int64_t& px, std::int64_t& py) {
    // Probe 1 is (x + 1, y). Probe 4 already has r = 1 and gives (x + 1, y + 2), while (x, y + 1)
    // comes up as probe 7. The last probe, 49, is (x + 13, y + 12).
    const std::int64_t r = k / 4;
    px = x + r;
    py = y + r;
    switch (k % 4) {
        case 1:
            px += 1;
            break;
        case 2:
            py -= 1;
            break;
        case 3:
            px -= 1;
            break;
        default:
            py += 1;
            break;
    }
}

}  // namespace

MazeGrid::MazeGrid(std::int32_t side) : side_(side) {
    if (side < 0) throw std::invalid_argument(fmt::format("a maze side cannot be negative ({})", side));
    // 46340 squared is 2147395600, just below the signed 32-bit limit of 2147483647; 46341 squared
    // is above it.
    if (side > kMaxSide)
        throw std::invalid_argument(fmt::format("a maze side is at most {} ({})", kMaxSide, side));
    cells_.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), kWalkable);
}

// Leaves pins_ at zero: searches holding the source do not read the copy, so the owner may write
// to it at once.
MazeGrid::MazeGrid(const MazeGrid& other) : side_(other.side_), cells_(other.cells_) {}

int MazeGrid::CheckMaze(std::int64_t x, std::int64_t y) const {
    if (!Contains(x, y))
        throw std::out_of_range(
            fmt::format("cell [{}, {}] is outside the {} by {} maze", x, y, side_, side_));
    return cells_[Index(x, y)];
}

void MazeGrid::SetCell(std::int64_t x, std::int64_t y, std::uint8_t value) {
    if (!Contains(x, y))
        throw std::out_of_range(
            fmt::format("cell [{}, {}] is outside the {} by {} maze", x, y, side_, side_));
    cells_[Index(x, y)] = value;
}

void MazeGrid::MarkFootprint(std::int64_t x, std::int64_t z, std::int64_t sizeX, std::int64_t sizeZ,
                             int act) {
    if (act != 1 && act != 2) return;
    // Blocks become cells, both ends inclusive: x = 3 with sizeX = 2 covers columns 6 to 9. A size
    // of 0 puts the last column before the first, so nothing is visited.
    const std::int64_t firstColumn = 2 * x, lastColumn = 2 * (x + sizeX) - 1;
    const std::int64_t firstRow = 2 * z, lastRow = 2 * (z + sizeZ) - 1;
    // Only the part inside the grid is visited; the rim is decided by the whole footprint's edges.
    const std::int64_t fromColumn = std::max<std::int64_t>(firstColumn, 0);
    const std::int64_t toColumn = std::min<std::int64_t>(lastColumn, side_ - 1);
    const std::int64_t fromRow = std::max<std::int64_t>(firstRow, 0);
    const std::int64_t toRow = std::min<std::int64_t>(lastRow, side_ - 1);
    for (std::int64_t i = fromColumn; i <= toColumn; ++i) {
        for (std::int64_t j = fromRow; j <= toRow; ++j) {
            // A size of 1 is two cells wide and all rim, so act 1 blocks nothing; 2 by 2 blocks
            // leave a blocked 2 by 2 centre. Where the grid cuts a footprint off, no new rim
            // appears along the cut.
            const bool rim = i == firstColumn || i == lastColumn || j == firstRow || j == lastRow;
            cells_[Index(i, j)] = (act == 2 || rim) ? kWalkable : kBlocked;
        }
    }
}

MazeGrid MazeGrid::Resized(const MazeGrid& old, std::int32_t size, std::int32_t offset) {
    if (offset < 0) throw std::invalid_argument(fmt::format("a maze offset cannot be negative ({})", offset));
    MazeGrid grid(size);
    // Size 10 with offset 2 copies 6 cells per side into indices 2 to 7 and leaves a walkable
    // border two cells wide.
    const std::int64_t copied = static_cast<std::int64_t>(size) - 2 * static_cast<std::int64_t>(offset);
    if (copied <= 0) return grid;
    if (old.side_ < copied)
        throw std::invalid_argument(fmt::format("a {} by {} maze cannot fill {} cells per side at offset {}",
                                                old.side_, old.side_, copied, offset));
    for (std::int64_t i = 0; i < copied; ++i) {
        // Cells with the same x lie next to each other, so each pass copies one unbroken run.
        const std::uint8_t* from = old.cells_.data() + old.Index(i, 0);
        std::copy(from, from + copied,
                  grid.cells_.begin() + static_cast<std::ptrdiff_t>(grid.Index(i + offset, offset)));
    }
    return grid;
}

std::optional<Point> MazeGrid::FindReachPoint(std::int64_t x, std::int64_t y) const {
    if (IsWalkable(x, y)) return Point(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    for (int k = 1; k <= kReachProbes; ++k) {
        std::int64_t px = 0, py = 0;
        ProbeCell(x, y, k, px, py);
        // The narrowing is exact because a walkable cell lies inside the grid, whose side is at
        // most kMaxSide.
        if (IsWalkable(px, py)) return Point(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
    }
    return std::nullopt;
}

}  // namespace slg
