// CellPool: deactivated cell objects kept for reuse, first in first out. A pooled object destroyed by
// someone else is skipped when taken.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"

namespace slg {

class CellPool {
  public:
    // The oldest pooled object, or a new copy of `original` (none without one).
    platform::SceneObject* Take(const platform::SceneObject* original);
    // Stops the cell's running tweens without completing them, deactivates it and keeps it.
    void Put(platform::SceneObject* cell);
    // Keeps a cell that is already deactivated (a tween callback's own end step).
    void Keep(platform::SceneObject* cell) { objects_.emplace_back(cell); }
    void Clear() { objects_.clear(); }
    size_t size() const { return objects_.size(); }

  private:
    std::deque<platform::Ref<platform::SceneObject>> objects_;
};

}  // namespace slg
