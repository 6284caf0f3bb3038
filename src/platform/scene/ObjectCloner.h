// ObjectCloner: Instantiate. Copies an object tree: names, active flags, layers, tags, placement, and
// every component with its registered serialized fields. Object references held in those fields that point
// inside the copied tree are re-targeted to the matching copies; references to anything outside the tree are
// kept as they are. The copy is woken (Awake/OnEnable) only after all fields are in place, so Awake sees
// finished references.
#pragma once

#include <unordered_map>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/reflect/Value.h"

namespace slg::platform {

class Object;
class SceneObject;
class Transform;
class Component;

class ObjectCloner {
  public:
    // The copy goes under `parent` (keeping its local placement unless worldPositionStays) or, without
    // a parent, to the root of the active scene. Its root is named like the original plus "(Clone)".
    // Throws ReflectError when a component's class is not registered.
    static SceneObject* Clone(const SceneObject& original, Transform* parent, bool worldPositionStays);
    // A copy outside any scene (templates keep their content this way).
    static SceneObject* CloneDetached(const SceneObject& original);

    // Replaces references to originals by references to their copies, through lists, maps and the
    // serialized fields of plain-class values (which are copied, not shared, on the way).
    static Value Retarget(const Value& value, const std::unordered_map<const Object*, Object*>& copies);

  private:
    static Value RetargetBoxed(const Value& value, const std::unordered_map<const Object*, Object*>& copies);
    static SceneObject* CopyTree(const SceneObject& original,
                                 std::unordered_map<const Object*, Object*>& copies);
};

SceneObject* Instantiate(const SceneObject* original);
SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

// Instantiates the component's object and returns the copy's matching component.
template <typename T>
T* Instantiate(const T* component, Transform* parent = nullptr, bool worldPositionStays = false);

}  // namespace slg::platform

#include "platform/scene/SceneObject.h"

namespace slg::platform {

namespace scene_detail {
Component* MatchingComponent(const Component* original, SceneObject* copyRoot);
}

template <typename T>
T* Instantiate(const T* component, Transform* parent, bool worldPositionStays) {
    static_assert(std::is_base_of_v<Component, T>, "Instantiate<T> takes a component");
    if (!component) return nullptr;
    SceneObject* copy = ObjectCloner::Clone(*component->gameObject(), parent, worldPositionStays);
    return dynamic_cast<T*>(scene_detail::MatchingComponent(component, copy));
}

}  // namespace slg::platform
