// MazeSnapshot: pinning and unpinning the held grid.
#include "worldmap/MazeSnapshot.h"

#include <utility>

namespace slg {

// Pins a grid on taking it and unpins it in Release; a move empties the source, so the same hold
// is not unpinned twice.
MazeSnapshot::MazeSnapshot(std::shared_ptr<const MazeGrid> grid) : grid_(std::move(grid)) {
    if (grid_) grid_->Pin();
}

MazeSnapshot::MazeSnapshot(MazeSnapshot&& other) noexcept : grid_(std::move(other.grid_)) {}

MazeSnapshot& MazeSnapshot::operator=(MazeSnapshot&& other) noexcept {
    if (this != &other) {
        // Unpin the old grid before its pointer is overwritten.
        Release();
        grid_ = std::move(other.grid_);
    }
    return *this;
}

void MazeSnapshot::Release() {
    if (!grid_) return;
    grid_->Unpin();
    grid_.reset();
}

}  // namespace slg
