// InvokeScheduler: due-time bookkeeping and calls through the registry.
#include "platform/runtime/InvokeScheduler.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/base/Log.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg::platform {

namespace {
// Keeps a list of pending method calls, each with an owner, a method name and an absolute due
// time. `Schedule` adds entries, the `Cancel` overloads remove them, and `RunDue` makes the calls
// through reflection. Because a called method may itself schedule or cancel, `RunDue` holds entry
// ids rather than positions while it works.
uint64_t& NextId() {
    static uint64_t id = 1;
    return id;
}

// A name can have several overloads; one without parameters is enough.
bool HasArgumentlessMethod(const ClassInfo* info, std::string_view method) {
    if (!info) return false;
    for (const MethodInfo* m : info->FindMethods(method))
        if (m->parameters.empty()) return true;
    return false;
}
}  // namespace

std::vector<InvokeScheduler::Entry>& InvokeScheduler::Entries() {
    static auto* entries = new std::vector<Entry>();  // outlives objects freed during teardown
    return *entries;
}

void InvokeScheduler::Schedule(MonoBehaviour* owner, std::string_view method, double firstDelay, double period) {
    const ClassInfo* info = Reflect::ClassOf(owner);
    if (!HasArgumentlessMethod(info, method)) {
        Log::Error(fmt::format("Trying to Invoke method: {}.{} couldn't be called.", info ? info->name() : "?", method));
        return;
    }
    // The due time is absolute and a negative delay counts as zero: at time 10, a delay of -2 is
    // due at 10 and a delay of 3 at 13.
    Entries().push_back({NextId()++, Ref<MonoBehaviour>(owner), std::string(method),
                         Time::timeAsDouble() + std::max(0.0, firstDelay), period});
}

void InvokeScheduler::Cancel(const MonoBehaviour* owner) {
    for (auto& e : Entries())
        if (e.owner.get() == owner) e.cancelled = true;
    std::erase_if(Entries(), [](const Entry& e) { return e.cancelled; });
}

void InvokeScheduler::Cancel(const MonoBehaviour* owner, std::string_view method) {
    for (auto& e : Entries())
        if (e.owner.get() == owner && e.method == method) e.cancelled = true;
    std::erase_if(Entries(), [](const Entry& e) { return e.cancelled; });
}

bool InvokeScheduler::IsInvoking(const MonoBehaviour* owner) {
    for (const auto& e : Entries())
        if (!e.cancelled && e.owner.get() == owner) return true;
    return false;
}

// A single call is marked cancelled before its method runs, so from inside that method this gives
// false, while a repeating call still gives true.
bool InvokeScheduler::IsInvoking(const MonoBehaviour* owner, std::string_view method) {
    for (const auto& e : Entries())
        if (!e.cancelled && e.owner.get() == owner && e.method == method) return true;
    return false;
}

void InvokeScheduler::RunDue(double now) {
    // Snapshot the due calls in time order; calls scheduled while running wait for a later frame.
    std::vector<uint64_t> due;
    // Sorting pairs of due time and id makes calls due at the same moment run in the order they
    // were scheduled.
    std::vector<std::pair<double, uint64_t>> order;
    for (const auto& e : Entries())
        if (!e.cancelled && e.due <= now + Time::kDueTolerance) order.emplace_back(e.due, e.id);
    std::sort(order.begin(), order.end());
    for (const auto& [time, id] : order) {
        auto& entries = Entries();
        // Looked up afresh for each call, since an earlier one may have cancelled this entry or
        // moved the whole vector.
        auto it = std::find_if(entries.begin(), entries.end(), [id = id](const Entry& e) { return e.id == id; });
        if (it == entries.end() || it->cancelled) continue;
        MonoBehaviour* owner = it->owner.get();
        if (!owner) {
            it->cancelled = true;
            continue;
        }
        // The name is copied and the entry updated before the call, because the method may change
        // the vector and leave `it` dangling.
        std::string method = it->method;
        // With due 1.0 and period 0.5, a frame at 2.2 fires once and moves the due time to 1.5.
        // The missed calls are then caught up one per frame.
        if (it->period > 0.0) it->due += it->period;
        else it->cancelled = true;
        try {
            Reflect::ClassOf(owner)->Invoke(Value(owner), method);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), fmt::format("Invoke {}", method));
        }
    }
    // Entries whose owner is gone are dropped here even if they were not yet due.
    std::erase_if(Entries(), [](const Entry& e) { return e.cancelled || !e.owner; });
}

void InvokeScheduler::Clear() { Entries().clear(); }

}  // namespace slg::platform
