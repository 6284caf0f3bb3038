// DestroyQueue: deferred destruction.
#include "platform/scene/DestroyQueue.h"

#include "platform/base/Time.h"
#include "platform/core/Object.h"

namespace slg::platform {

std::vector<DestroyQueue::Entry>& DestroyQueue::Entries() {
    static auto* entries = new std::vector<Entry>();  // outlives objects freed during teardown
    return *entries;
}

void DestroyQueue::Enqueue(Object* object, double dueTime) {
    object->destroyRequested_ = true;
    Entries().push_back({Ref<Object>(object), dueTime});
}

void DestroyQueue::Flush(double now) {
    // OnDestroy callbacks may queue more; they are handled in the same flush. The round limit only
    // guards against a callback that re-queues forever.
    for (int round = 0; round < 64; ++round) {
        std::vector<Entry> due;
        auto& entries = Entries();
        std::vector<Entry> later;
        for (auto& e : entries) {
            if (!e.object) continue;
            if (e.dueTime <= now + Time::kDueTolerance) due.push_back(e);
            else later.push_back(e);
        }
        entries.swap(later);
        if (due.empty()) return;
        for (auto& e : due)
            if (Object* o = e.object.get()) Object::DestroyImmediate(o);
    }
}

size_t DestroyQueue::Pending() {
    size_t n = 0;
    for (const auto& e : Entries())
        if (e.object) ++n;
    return n;
}

void DestroyQueue::Clear() { Entries().clear(); }

}  // namespace slg::platform
