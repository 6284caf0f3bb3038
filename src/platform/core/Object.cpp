// Object: the handle table behind Ref<T>, instance ids, and the objects the engine owns outright.
#include "platform/core/Object.h"

#include <unordered_map>
#include <vector>

namespace slg::platform {

namespace {
// Slot i holds the object currently living there and the generation its handles must carry.
// A freed slot's generation moves on, so every old handle to it goes stale at once.
struct HandleTable {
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
    static auto* owned = new std::unordered_map<const Object*, std::unique_ptr<Object>>();
    return *owned;
}

HandleTable& Table() {
    static HandleTable* table = new HandleTable();  // outlives every static object that may hold Refs
    return *table;
}
}  // namespace

Object* ObjectHandle::Resolve() const {
    if (generation == 0) return nullptr;
    const auto& t = Table();
    if (slot >= t.slots.size()) return nullptr;
    const auto& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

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
    handle_ = {slot, t.slots[slot].generation};
    ++t.live;
}

Object::~Object() {
    auto& t = Table();
    auto& s = t.slots[handle_.slot];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    t.freeSlots.push_back(handle_.slot);
    --t.live;
}

size_t Object::LiveCount() { return Table().live; }

Object* Object::Adopt(std::unique_ptr<Object> object) {
    Object* raw = object.get();
    if (raw) Owned().emplace(raw, std::move(object));
    return raw;
}

std::unique_ptr<Object> Object::ReleaseOwned(Object* object) {
    auto it = Owned().find(object);
    if (it == Owned().end()) return nullptr;
    std::unique_ptr<Object> owned = std::move(it->second);
    Owned().erase(it);
    return owned;
}

void Object::DestroyAllOwned() {
    auto owned = std::move(Owned());
    Owned().clear();
    owned.clear();
}

}  // namespace slg::platform
