// DontDestroy: first one wins and survives scene loads.
#include "shell/DontDestroy.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace slg {

// Awake lets the first component to wake claim the static reference and keeps its object across
// scene loads. A later one destroys its own object and returns early, leaving the reference that
// scripts read as Instance unchanged.
void DontDestroy::Awake() {
    if (instance_ && instance_.get() != this) {
        platform::Object::Destroy(gameObject());
        return;
    }
    instance_ = this;
    platform::Object::DontDestroyOnLoad(gameObject());
}

void RegisterDontDestroy() {
    platform::Reflect::Class<DontDestroy>("DontDestroy")
        .Base<platform::MonoBehaviour>()
        .StaticProperty("Instance", [] { return DontDestroy::Instance(); });
}

}  // namespace slg
