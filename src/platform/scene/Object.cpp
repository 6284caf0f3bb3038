// Object: the handle table behind Ref<T>, instance ids, and the destroy entry points.
#include "platform/scene/Object.h"

#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/scene/DestroyQueue.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
// Slot i holds the object currently living there and the generation its handles must carry.
// A freed slot's generation moves on, so every old handle to it goes stale at once.
struct HandleTable {
    // generation starts at 1 because 0 marks a handle that refers to nothing, which Resolve
    // rejects before it looks at the table.
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    size_t live = 0;
    int nextInstanceId = 1;
};

std::unordered_map<const Object*, std::unique_ptr<Object>>& Owned() {
    // The map is never deleted, so program exit runs no destructors for objects still in it;
    // DestroyAllOwned is the way to free them all.
    static auto* owned = new std::unordered_map<const Object*, std::unique_ptr<Object>>();
    return *owned;
}

HandleTable& Table() {
    static HandleTable* table = new HandleTable();  // outlives every static object that may hold Refs
    return *table;
}
}  // namespace

// A handle resolves only while its generation equals the slot's. An object in slot 3 at generation
// 1 has handle {3, 1}; once it dies the slot moves to 2, so {3, 1} gives null even after a new
// object moves in as {3, 2}.
Object* ObjectHandle::Resolve() const {
    if (generation == 0) return nullptr;
    const auto& t = Table();
    if (slot >= t.slots.size()) return nullptr;
    const auto& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

// Takes the most recently freed slot if there is one, otherwise grows the table. Ids count up from
// 1 and do not return with a reused slot, so two objects that lived in one slot still have
// different ids.
Object::Object(std::string name) : name_(std::move(name)) {
    auto& t = Table();
    instanceId_ = t.nextInstanceId++;
    uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[slot].object = this;
    // The slot's generation is taken as it stands, because the destructor of the previous tenant
    // has already advanced it.
    handle_ = {slot, t.slots[slot].generation};
    ++t.live;
}

// As the base destructor this runs after those of the derived classes, so handles still resolve to
// the object while they run.
Object::~Object() {
    auto& t = Table();
    auto& s = t.slots[handle_.slot];
    s.object = nullptr;
    // On wrap-around the generation skips 0, which would make the handles of the next object in
    // this slot resolve to null.
    if (++s.generation == 0) s.generation = 1;
    t.freeSlots.push_back(handle_.slot);
    --t.live;
}

size_t Object::LiveCount() { return Table().live; }

// The raw pointer is read before the move because it serves as both map key and result. Null is
// passed through without an entry.
Object* Object::Adopt(std::unique_ptr<Object> object) {
    Object* raw = object.get();
    if (raw) Owned().emplace(raw, std::move(object));
    return raw;
}

// The map is moved into a local first, so a destructor that calls back into Adopt or
// DestroyImmediate works on an empty table and not on the one being cleared.
void Object::DestroyAllOwned() {
    auto owned = std::move(Owned());
    Owned().clear();
    owned.clear();
}

// A negative or NaN delay fails the comparison and counts as zero: at time 12.5 a delay of 2 is
// queued for 14.5, a delay of -3 for 12.5.
void Object::Destroy(Object* object, float delay) {
    if (!object) return;
    DestroyQueue::Enqueue(object, Time::timeAsDouble() + (delay > 0.0f ? delay : 0.0f));
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
        Lifecycle::DestroyObjectNow(sceneObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        Lifecycle::DestroyComponentNow(component);
    } else if (auto it = Owned().find(object); it != Owned().end()) {
        std::unique_ptr<Object> owned = std::move(it->second);
        Owned().erase(it);  // the destructor runs after the object is out of the table
    } else {
        Log::Error(fmt::format("DestroyImmediate: \"{}\" is not owned by the engine (not a scene object, a component "
                               "or an adopted object)", object->name()));
    }
}

void Object::DontDestroyOnLoad(Object* object) {
    // A component stands for the object it sits on. Null fails both casts and ends at the check
    // below.
    SceneObject* sceneObject = dynamic_cast<SceneObject*>(object);
    if (!sceneObject) {
        if (auto* component = dynamic_cast<Component*>(object)) sceneObject = component->gameObject();
    }
    if (!sceneObject) return;
    SceneManager::MoveToPersistentScene(sceneObject);
}

}  // namespace slg::platform

#include "platform/reflect/Reflect.h"
#include "platform/scene/ObjectCloner.h"

namespace slg::platform {
namespace {
const Reflect::Registrar registerObject([] {
    // Overloads go in under one name, one entry for each parameter list. The lambdas pick the
    // overload and spell out the arguments, since a function pointer carries no default values.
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
});
}  // namespace
}  // namespace slg::platform
