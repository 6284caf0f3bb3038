// RaycastResult: one object a UI ray cast hit, with what the event system sorts results by.
#pragma once

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"

namespace slg::platform {

class BaseRaycaster;

struct RaycastResult {
    Ref<SceneObject> gameObject;
    Ref<BaseRaycaster> module;
    float distance = 0.0f;
    float index = 0.0f;
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int displayIndex = 0;

    bool isValid() const;
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace slg::platform
