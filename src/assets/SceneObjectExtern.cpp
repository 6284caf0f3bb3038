// SceneObjectExtern: the scene-object helper that needs the scene.
#include "assets/SceneObjectExtern.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

namespace slg {

void SceneObjectExtern::RemoveAllChildren(platform::SceneObject* object) {
    if (object == nullptr) return;
    for (platform::Transform* child : object->transform()->children()) {
        platform::Object::Destroy(child->gameObject());
    }
}

// Get<T> works on native maps; scripts index their own tables instead.
void RegisterSceneObjectExtern() {
    platform::Reflect::Class<SceneObjectExtern>("SceneObjectExtern")
        .StaticMethod("RemoveAllChildren", &SceneObjectExtern::RemoveAllChildren)
        .StaticMethod("Clone", &SceneObjectExtern::Clone);
}

}  // namespace slg
