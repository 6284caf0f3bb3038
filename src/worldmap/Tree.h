// Tree and RemovePoint: a pooled tree object (its template, root, and root followed by its direct
// children), and a circle kept free of trees.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/SceneObject.h"

namespace slg {

struct Tree {
    int32_t pfId = 0;
    platform::Ref<platform::SceneObject> objRoot;
    std::vector<platform::Ref<platform::SceneObject>> objChildren;
};

struct RemovePoint {
    platform::Vector3 pos;
    float r = 0.0f;
};

void RegisterTree();

}  // namespace slg
