// MazeSnapshot: a search's hold on the grid that was current when it was asked for. While it lives the
// grid is pinned, so the grid's owner copies it before changing it and the search sees one consistent
// grid. Move-only; releasing it (or destroying it) unpins.
#pragma once

#include <memory>

#include "worldmap/MazeGrid.h"

namespace slg {

class MazeSnapshot {
  public:
    MazeSnapshot() = default;
    explicit MazeSnapshot(std::shared_ptr<const MazeGrid> grid);
    MazeSnapshot(MazeSnapshot&& other) noexcept;
    MazeSnapshot& operator=(MazeSnapshot&& other) noexcept;
    MazeSnapshot(const MazeSnapshot&) = delete;
    MazeSnapshot& operator=(const MazeSnapshot&) = delete;
    ~MazeSnapshot() { Release(); }

    const std::shared_ptr<const MazeGrid>& grid() const { return grid_; }
    explicit operator bool() const { return static_cast<bool>(grid_); }
    // Unpins and lets the grid go; call after the last read.
    void Release();

  private:
    std::shared_ptr<const MazeGrid> grid_;
};

}  // namespace slg
