// MazeGrid: one square walkability grid of the path finder, indexed [x, y] (the second index runs along
// the map's z), 1 meaning walkable. Besides the cells it knows the grid operations scripts ask for:
// footprints, the shifted copy of a resize, and the reach-point probes.
//
// Searches read a grid on worker threads while the main thread keeps changing grids, so a grid that a
// search holds is never changed: each search pins the grid it reads, and the owner copies a pinned grid
// before writing to it (IsPinned, below).
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "worldmap/Point.h"

namespace slg {

class MazeGrid {
  public:
    static constexpr std::uint8_t kWalkable = 1;
    static constexpr std::uint8_t kBlocked = 0;
    // The largest side whose cell count still fits a signed 32-bit cell index.
    static constexpr std::int32_t kMaxSide = 46340;

    // A side by side grid of walkable cells. Throws std::invalid_argument for a negative side or one
    // above kMaxSide.
    explicit MazeGrid(std::int32_t side);
    MazeGrid(const MazeGrid& other);
    MazeGrid& operator=(const MazeGrid&) = delete;

    std::int32_t side() const { return side_; }
    bool Contains(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < side_ && y < side_; }
    bool IsWalkable(std::int64_t x, std::int64_t y) const {
        return Contains(x, y) && cells_[Index(x, y)] == kWalkable;
    }
    // The value of cell [x, y]; throws std::out_of_range outside the grid.
    int CheckMaze(std::int64_t x, std::int64_t y) const;
    // Sets a cell inside the grid; throws std::out_of_range outside it.
    void SetCell(std::int64_t x, std::int64_t y, std::uint8_t value);
    // The cells, x-major: cell [x, y] is at x * side + y.
    const std::uint8_t* cells() const { return cells_.data(); }

    // Marks the footprint of blocks (x, z) to (x + sizeX, z + sizeZ), each block 2 by 2 cells: with
    // act 1 its one-cell rim walkable and its inside blocked, with act 2 all of it walkable, any other
    // act nothing. Cells outside the grid are skipped.
    void MarkFootprint(std::int64_t x, std::int64_t z, std::int64_t sizeX, std::int64_t sizeZ, int act);
    // A size by size grid of walkable cells holding `old` shifted by `offset` along both axes. Throws
    // std::invalid_argument for a negative offset or an old grid too small to fill the copied part.
    static MazeGrid Resized(const MazeGrid& old, std::int32_t size, std::int32_t offset);
    // (x, y) when it is walkable, else the first walkable of the 49 probes along the diagonal; none
    // when every probe fails.
    std::optional<Point> FindReachPoint(std::int64_t x, std::int64_t y) const;

    // Pins are taken on the main thread (a search is queued) and released by the worker that read
    // the grid, after its last read.
    void Pin() const { pins_.fetch_add(1, std::memory_order_relaxed); }
    void Unpin() const { pins_.fetch_sub(1, std::memory_order_release); }
    // Whether a search may still read the grid. When this gives false on the main thread, every
    // search that read the grid has finished reading (acquire), so the grid may be written in place.
    bool IsPinned() const { return pins_.load(std::memory_order_acquire) != 0; }

  private:
    std::size_t Index(std::int64_t x, std::int64_t y) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(side_) + static_cast<std::size_t>(y);
    }

    std::int32_t side_;
    std::vector<std::uint8_t> cells_;
    mutable std::atomic<int> pins_{0};
};

}  // namespace slg
