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

namespace {
// Get<T> works on native maps; scripts index their own tables instead.
const platform::Reflect::Registrar registerSceneObjectExtern([] {
    platform::Reflect::Class<SceneObjectExtern>("SceneObjectExtern")
        .StaticMethod("RemoveAllChildren", &SceneObjectExtern::RemoveAllChildren)
        .StaticMethod("Clone", &SceneObjectExtern::Clone);
});
}  // namespace

}  // namespace slg
