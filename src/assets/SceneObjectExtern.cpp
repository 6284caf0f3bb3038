// SceneObjectExtern: the scene-object helper that needs the scene.
#include "assets/SceneObjectExtern.h"

#include "platform/scene/Transform.h"

namespace slg {

void SceneObjectExtern::RemoveAllChildren(platform::SceneObject* object) {
    if (object == nullptr) return;
    for (platform::Transform* child : object->transform()->children()) {
        platform::Object::Destroy(child->gameObject());
    }
}

}  // namespace slg
