// CoroutineScheduler: waits, resumption by phase, and stopping.
#include "platform/runtime/CoroutineScheduler.h"

#include <fmt/format.h>

#include <vector>

#include "platform/base/Log.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/base/Time.h"

namespace slg::platform {

namespace {
// Owns coroutine frames in one map keyed by rising ids and moves them forward one wait at a time.
// Start takes the frame out of the Coroutine, stores it and runs it through Resume, which notes
// the frame and phase in which it suspended. ResumePhase later has IsDue weigh those notes against
// the wait left in the promise, and resumes what is ready. SetPhase has to be kept up to date,
// because the end-of-frame test depends on the noted phase.
FramePhase& CurrentPhase() {
    static FramePhase phase = FramePhase::Idle;
    return phase;
}
uint64_t& NextId() {
    // Starts at 1 because id 0 marks an empty handle.
    static uint64_t id = 1;
    return id;
}
}  // namespace

std::map<uint64_t, CoroutineScheduler::Entry>& CoroutineScheduler::Entries() {
    static auto* entries = new std::map<uint64_t, Entry>();  // outlives objects freed during teardown
    return *entries;
}

void CoroutineScheduler::SetPhase(FramePhase phase) { CurrentPhase() = phase; }

FramePhase CoroutineScheduler::Phase() { return CurrentPhase(); }

void CoroutineScheduler::Finish(uint64_t id) {
    auto& entries = Entries();
    auto it = entries.find(id);
    if (it == entries.end()) return;
    Coroutine::Handle handle = it->second.handle;
    // Erased before the frame is destroyed, so code run by the destructors of its locals no longer
    // finds this id.
    entries.erase(it);
    if (handle) handle.destroy();
}

CoroutineHandle CoroutineScheduler::Start(MonoBehaviour* owner, Coroutine routine, std::string name) {
    Coroutine::Handle handle = routine.Release();
    if (!handle) return {};
    uint64_t id = NextId()++;
    Entries().emplace(id, Entry{Ref<MonoBehaviour>(owner), std::move(name), handle});
    // A routine that ends without suspending is already removed when its non-empty handle is
    // returned.
    Resume(id);
    return CoroutineHandle{id};
}

bool CoroutineScheduler::Resume(uint64_t id) {
    auto& entries = Entries();
    auto it = entries.find(id);
    if (it == entries.end()) return false;
    Entry& entry = it->second;
    // While this is set, ResumePhase skips the entry and Stop only leaves a request, since an
    // executing coroutine must be neither resumed nor destroyed.
    entry.running = true;
    entry.handle.resume();
    // The map may have grown while the coroutine ran; std::map keeps `entry` valid.
    entry.running = false;
    auto& promise = entry.handle.promise();
    // The promise stores an escaped exception instead of letting it out of resume(), so it is
    // rethrown here just to be logged.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), fmt::format("coroutine \"{}\"", entry.name));
        } catch (...) {
            Log::Exception("unknown exception", fmt::format("coroutine \"{}\"", entry.name));
        }
        Finish(id);
        return false;
    }
    if (entry.handle.done() || entry.stopRequested || !entry.owner) {
        Finish(id);
        return false;
    }
    entry.suspendFrame = Time::frameCount();
    entry.suspendPhase = CurrentPhase();
    const CoroutineWait& wait = promise.wait;
    // The deadline is fixed at suspension: a 1.5 s wait begun at scaled time 10 is due at 11.5.
    if (wait.kind == WaitKind::ScaledSeconds) entry.until = Time::timeAsDouble() + wait.seconds;
    if (wait.kind == WaitKind::RealSeconds) entry.until = Time::realtimeSinceStartupAsDouble() + wait.seconds;
    return true;
}

bool CoroutineScheduler::IsDue(const Entry& entry, FramePhase phase) {
    const CoroutineWait& wait = entry.handle.promise().wait;
    bool laterFrame = entry.suspendFrame < Time::frameCount();
    if (phase == FramePhase::EndOfFrame) {
        if (wait.kind != WaitKind::EndOfFrame) return false;
        // A wait begun in an earlier phase ends with this frame, one begun during EndOfFrame with
        // a later one. The comparison relies on the order of the FramePhase values.
        return laterFrame || entry.suspendPhase < FramePhase::EndOfFrame;
    }
    if (phase != FramePhase::AfterUpdate || !laterFrame) return false;
    switch (wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::ScaledSeconds: return Time::timeAsDouble() + Time::kDueTolerance >= entry.until;
        case WaitKind::RealSeconds: return Time::realtimeSinceStartupAsDouble() + Time::kDueTolerance >= entry.until;
        // An empty condition counts as met, as calling it would throw.
        case WaitKind::Until: return !wait.condition || wait.condition();
        case WaitKind::While: return !wait.condition || !wait.condition();
        // Ended coroutines leave the map, so waiting on one that is already gone is over at the
        // next frame's check.
        case WaitKind::Coroutine: return !Entries().count(wait.coroutine);
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void CoroutineScheduler::ResumePhase(FramePhase phase) {
    std::vector<uint64_t> ids;
    ids.reserve(Entries().size());
    // The ids are copied first because resumed coroutines can add and remove entries. Each id is
    // looked up again below, and coroutines started meanwhile are not visited in this pass.
    for (const auto& [id, entry] : Entries()) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = Entries().find(id);
        if (it == Entries().end() || it->second.running) continue;
        if (!it->second.owner) {
            Finish(id);
            continue;
        }
        bool due = false;
        try {
            due = IsDue(it->second, phase);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), fmt::format("coroutine \"{}\" wait condition", it->second.name));
            // A condition that throws a std::exception ends its own coroutine, and the remaining
            // ids still get their turn.
            Finish(id);
            continue;
        }
        if (due) Resume(id);
    }
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
    auto it = Entries().find(handle.id);
    if (it == Entries().end()) return;
    if (it->second.running) it->second.stopRequested = true;  // ends when it next suspends
    else Finish(handle.id);
}

void CoroutineScheduler::Stop(const MonoBehaviour* owner, std::string_view name) {
    std::vector<uint64_t> ids;
    for (const auto& [id, entry] : Entries())
        if (entry.owner.get() == owner && entry.name == name) ids.push_back(id);
    // Stopping is a separate pass because it can erase entries, which would invalidate the
    // iterator of the loop above.
    for (uint64_t id : ids) Stop(CoroutineHandle{id});
}

void CoroutineScheduler::StopAll(const MonoBehaviour* owner) {
    std::vector<uint64_t> ids;
    for (const auto& [id, entry] : Entries())
        if (entry.owner.get() == owner) ids.push_back(id);
    for (uint64_t id : ids) Stop(CoroutineHandle{id});
}

bool CoroutineScheduler::IsRunning(CoroutineHandle handle) {
    auto it = Entries().find(handle.id);
    // A coroutine asked to stop while executing already counts as ended, although its entry is
    // still there.
    return it != Entries().end() && !it->second.stopRequested;
}

size_t CoroutineScheduler::Count(const MonoBehaviour* owner) {
    size_t n = 0;
    // A null owner counts the coroutines of all owners.
    for (const auto& [id, entry] : Entries())
        if (!entry.stopRequested && (!owner || entry.owner.get() == owner)) ++n;
    return n;
}

void CoroutineScheduler::Clear() {
    std::vector<uint64_t> ids;
    for (const auto& [id, entry] : Entries())
        if (!entry.running) ids.push_back(id);
    for (uint64_t id : ids) Finish(id);
}

}  // namespace slg::platform
