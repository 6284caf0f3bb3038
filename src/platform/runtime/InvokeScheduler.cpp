// InvokeScheduler: due-time bookkeeping on a heap, per-owner lookups, calls through the registry.
#include "platform/runtime/InvokeScheduler.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg::platform {

namespace {
const MethodInfo* ArgumentlessMethod(const ClassInfo* info, std::string_view method) {
    if (!info) return nullptr;
    for (const MethodInfo* m : info->FindMethods(method))
        if (m->parameters.empty()) return m;
    return nullptr;
}

// Min-heap order: earlier due first, then earlier scheduling.
bool Later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.id > b.id;
}
}  // namespace

InvokeScheduler::State& InvokeScheduler::Get() {
    static auto* state = new State();  // outlives objects freed during teardown
    return *state;
}

void InvokeScheduler::Push(State& state, HeapNode node) {
    state.heap.push_back(node);
    std::push_heap(state.heap.begin(), state.heap.end(),
                   [](const HeapNode& a, const HeapNode& b) { return Later(a, b); });
}

void InvokeScheduler::Schedule(MonoBehaviour* owner, std::string_view method, double firstDelay,
                               double period) {
    const ClassInfo* info = Reflect::ClassOf(owner);
    const MethodInfo* target = ArgumentlessMethod(info, method);
    if (!target) {
        Log::Error(fmt::format("Trying to Invoke method: {}.{} couldn't be called.",
                               info ? info->name() : "?", method));
        return;
    }
    State& state = Get();
    const uint64_t id = state.nextId++;
    const double due = Time::timeAsDouble() + std::max(0.0, firstDelay);
    void* instance = target->owner->InstancePointer(Value(owner));
    state.entries.emplace(
        id, Entry{Ref<MonoBehaviour>(owner), owner, std::string(method), target, instance, due, period});
    state.byOwner[owner].push_back(id);
    if (state.running)
        state.deferred.push_back({due, id});
    else
        Push(state, {due, id});
}

void InvokeScheduler::Remove(State& state, uint64_t id) {
    auto it = state.entries.find(id);
    if (it == state.entries.end()) return;
    auto owner = state.byOwner.find(it->second.ownerKey);
    if (owner != state.byOwner.end()) {
        std::erase(owner->second, id);
        if (owner->second.empty()) state.byOwner.erase(owner);
    }
    state.entries.erase(it);
}

void InvokeScheduler::RebuildIfSparse(State& state) {
    if (state.heap.size() <= 2 * state.entries.size() + 64) return;
    std::erase_if(state.heap, [&](const HeapNode& n) { return !state.entries.contains(n.id); });
    std::make_heap(state.heap.begin(), state.heap.end(),
                   [](const HeapNode& a, const HeapNode& b) { return Later(a, b); });
}

void InvokeScheduler::Cancel(const MonoBehaviour* owner) {
    State& state = Get();
    auto it = state.byOwner.find(owner);
    if (it == state.byOwner.end()) return;
    for (uint64_t id : it->second) state.entries.erase(id);
    state.byOwner.erase(it);
    RebuildIfSparse(state);
}

void InvokeScheduler::Cancel(const MonoBehaviour* owner, std::string_view method) {
    State& state = Get();
    auto it = state.byOwner.find(owner);
    if (it == state.byOwner.end()) return;
    std::erase_if(it->second, [&](uint64_t id) {
        auto entry = state.entries.find(id);
        if (entry == state.entries.end() || entry->second.method != method) return false;
        state.entries.erase(entry);
        return true;
    });
    if (it->second.empty()) state.byOwner.erase(it);
    RebuildIfSparse(state);
}

bool InvokeScheduler::IsInvoking(const MonoBehaviour* owner) {
    State& state = Get();
    auto it = state.byOwner.find(owner);
    if (it == state.byOwner.end()) return false;
    for (uint64_t id : it->second)
        if (state.entries.at(id).owner.get() == owner) return true;
    return false;
}

bool InvokeScheduler::IsInvoking(const MonoBehaviour* owner, std::string_view method) {
    State& state = Get();
    auto it = state.byOwner.find(owner);
    if (it == state.byOwner.end()) return false;
    for (uint64_t id : it->second) {
        const Entry& e = state.entries.at(id);
        if (e.owner.get() == owner && e.method == method) return true;
    }
    return false;
}

void InvokeScheduler::RunOne(State& state, uint64_t id) {
    auto it = state.entries.find(id);
    if (it == state.entries.end()) return;  // cancelled
    Entry& entry = it->second;
    MonoBehaviour* owner = entry.owner.get();
    if (!owner) {
        Remove(state, id);
        return;
    }
    const MethodInfo* target = entry.target;
    void* instance = entry.instance;
    if (entry.period > 0.0) {
        entry.due += entry.period;
        state.deferred.push_back({entry.due, id});
    } else {
        Remove(state, id);
    }
    try {
        target->invoke(instance, {});
    } catch (const std::exception& e) {
        Log::Exception(e.what(), fmt::format("Invoke {}", target->name));
    }
}

void InvokeScheduler::RunDue(double now) {
    State& state = Get();
    const auto later = [](const HeapNode& a, const HeapNode& b) { return Later(a, b); };
    state.running = true;
    try {
        while (!state.heap.empty() && state.heap.front().due <= now + Time::kDueTolerance) {
            std::pop_heap(state.heap.begin(), state.heap.end(), later);
            const uint64_t id = state.heap.back().id;
            state.heap.pop_back();
            RunOne(state, id);
        }
    } catch (...) {
        state.running = false;
        throw;
    }
    state.running = false;
    for (const HeapNode& node : state.deferred)
        if (state.entries.contains(node.id)) Push(state, node);
    state.deferred.clear();
    RebuildIfSparse(state);
}

void InvokeScheduler::Clear() {
    State& state = Get();
    state.entries.clear();
    state.byOwner.clear();
    state.heap.clear();
    state.deferred.clear();
    state.running = false;
}

std::size_t InvokeScheduler::Count() {
    return Get().entries.size();
}

}  // namespace slg::platform
