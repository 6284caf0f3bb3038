// SceneObjectExtern: small helpers the scripts use on vectors and object maps.
#pragma once

#include <map>
#include <memory>

#include "platform/core/Vector3.h"
#include "platform/scene/SceneObject.h"

namespace slg {

class SceneObjectExtern {
  public:
    // Destroys every child of the object; the engine removes them at the end of the frame.
    static void RemoveAllChildren(platform::SceneObject* object);

    // A copy of the vector (scripts hold vectors by reference and need a detached one).
    static platform::Vector3 Clone(const platform::Vector3& vector) { return vector; }

    // The entry for `key`, or a new default-made object when there is none; the map is not changed.
    template <typename T>
    static std::shared_ptr<T> Get(const std::map<int, std::shared_ptr<T>>& map, int key) {
        auto found = map.find(key);
        return found != map.end() ? found->second : std::make_shared<T>();
    }
    template <typename T>
    static T Get(const std::map<int, T>& map, int key) {
        auto found = map.find(key);
        return found != map.end() ? found->second : T{};
    }
};

}  // namespace slg
