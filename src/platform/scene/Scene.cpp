// Scene: root list upkeep.
#include "platform/scene/Scene.h"

#include <algorithm>

namespace slg::platform {

// Removal comes first, so a root is listed once and index counts without it: moving A to 1 in [A,
// B, C] gives [B, A, C].
void Scene::AddRoot(SceneObject* object, int index) {
    RemoveRoot(object);
    if (index < 0 || index > static_cast<int>(roots_.size()))
        roots_.push_back(object);
    else
        roots_.insert(roots_.begin() + index, object);
}

void Scene::RemoveRoot(SceneObject* object) {
    std::erase(roots_, object);
}

}  // namespace slg::platform
