// CellPool: taking and putting back.
#include "ui/CellPool.h"

#include "platform/scene/ObjectCloner.h"
#include "platform/tween/TweenShortcuts.h"

namespace slg {

// Cells join the back of the queue and leave from the front; Take drops dead references on the way
// and clones only once the queue is empty. It does not activate a pooled cell, so the caller must.
platform::SceneObject* CellPool::Take(const platform::SceneObject* original) {
    while (!objects_.empty()) {
        platform::SceneObject* pooled = objects_.front().get();
        objects_.pop_front();
        if (pooled) return pooled;
    }
    return original ? platform::Instantiate(original) : nullptr;
}

void CellPool::Put(platform::SceneObject* cell) {
    objects_.emplace_back(cell);
    if (!cell) return;
    platform::DOKill(cell->transform());
    cell->SetActive(false);
}

}  // namespace slg
