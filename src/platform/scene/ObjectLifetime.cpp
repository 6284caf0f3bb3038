// The destroy entry points of Object: the scene owns destruction (deferred queue, life callbacks,
// the scene that survives loads), so they are defined here rather than beside the handle table.
#include <fmt/format.h>

#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/core/Object.h"
#include "platform/scene/DestroyQueue.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

// Only queues the object with an absolute due time; nothing is destroyed in this call. Delays that
// are not above zero, NaN included, mean now: at time 40 a delay of 1.5 is due at 41.5 and one of
// -1 at 40.
void Object::Destroy(Object* object, float delay) {
    if (!object) return;
    DestroyQueue::Enqueue(object, Time::timeAsDouble() + (delay > 0.0f ? delay : 0.0f));
}

// Scene objects and components go through Lifecycle, and only what is neither is looked up among
// the adopted objects. ReleaseOwned hands over ownership, and an empty result means the object was
// not adopted, so it is logged and left alive.
void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
        Lifecycle::DestroyObjectNow(sceneObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        Lifecycle::DestroyComponentNow(component);
    } else if (std::unique_ptr<Object> owned = Object::ReleaseOwned(object)) {
        owned.reset();  // the destructor runs after the object is out of the table
    } else {
        Log::Error(fmt::format("DestroyImmediate: \"{}\" is not owned by the engine (not a scene object, a component "
                               "or an adopted object)", object->name()));
    }
}

// Accepts an object or one of its components and passes on the object. Null and other kinds of
// Object are ignored without a message.
void Object::DontDestroyOnLoad(Object* object) {
    SceneObject* sceneObject = dynamic_cast<SceneObject*>(object);
    if (!sceneObject) {
        if (auto* component = dynamic_cast<Component*>(object)) sceneObject = component->gameObject();
    }
    // The rule that only roots can be moved is enforced in MoveToPersistentScene, not here.
    if (!sceneObject) return;
    SceneManager::MoveToPersistentScene(sceneObject);
}

}  // namespace slg::platform

#include "platform/reflect/Reflect.h"
#include "platform/scene/ObjectCloner.h"

namespace slg::platform {

// Names Object's functions for reflection. Each overload has its own entry under a shared name,
// wrapped in a lambda because default arguments are lost when a function is taken by address.
void RegisterObject() {
    Reflect::Class<Object>("Object")
        .Property("name", [](const Object& o) { return o.name(); }, [](Object& o, const std::string& n) { o.SetName(n); })
        .Method("GetInstanceID", &Object::GetInstanceID)
        .StaticMethod("Destroy", [](Object* o) { Object::Destroy(o); })
        .StaticMethod("Destroy", [](Object* o, float delay) { Object::Destroy(o, delay); })
        .StaticMethod("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); })
        .StaticMethod("DontDestroyOnLoad", [](Object* o) { Object::DontDestroyOnLoad(o); })
        .StaticMethod("Instantiate", [](SceneObject* o) { return Instantiate(o); })
        .StaticMethod("Instantiate", [](SceneObject* o, Transform* parent) { return Instantiate(o, parent); })
        .StaticMethod("Instantiate",
                      [](SceneObject* o, Transform* parent, bool stays) { return Instantiate(o, parent, stays); });
}

}  // namespace slg::platform
