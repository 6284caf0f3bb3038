// TweenManager: the running tweens, the per-frame step, kills, pools and capacity.
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/runtime/Engine.h"
#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/SequenceObject.h"

namespace slg::platform {

namespace {

// Frame times closer to zero than this do not move a tween (a paused game still calls Update).
constexpr float kTimeEpsilon = 0.000001f;
// How much the capacity grows when more tweens run than it allows.
constexpr int kCapacityStepTweeners = 200;
constexpr int kCapacityStepSequences = 50;
// Beyond this many loops in one step, whole loops are skipped arithmetically instead of one by one.
constexpr float kLoopsStepwiseLimit = 1000.0f;

// The whole state of the manager. A killed tween goes from `active` (by way of killList when the
// kill comes during the walk) to pendingRelease and then, if recyclable, into a pool. Each list
// holds shared pointers, so a tween stays alive while it is on one of them.
struct ManagerState {
    std::vector<std::shared_ptr<TweenObject>> active;
    std::vector<std::shared_ptr<TweenObject>> killList;
    std::vector<std::shared_ptr<TweenObject>> pendingRelease;
    // Keyed by the concrete type, because Spawn casts what comes out of a pool to T without
    // checking it.
    std::unordered_map<std::type_index, std::vector<std::shared_ptr<TweenObject>>> pools;
    bool isUpdateLoop = false;
    bool releasing = false;
    int operationDepth = 0;
    int maxTweeners = DOTween::kDefaultMaxTweeners;
    int maxSequences = DOTween::kDefaultMaxSequences;
    // Register counts up and Despawn counts down. Nested tweens stay counted, so the live numbers
    // can exceed the roots in `active`.
    int liveTweeners = 0;
    int liveSequences = 0;
    int safeModeCaptures = 0;
    // Some root entries are dead or nested; the list is compacted once the current call is done.
    bool needsCompaction = false;
};

ManagerState& State() {
    static ManagerState state;
    return state;
}

// Drops killed and nested tweens from the root list in one pass (never during the update walk).
void CompactActive() {
    auto& s = State();
    // Update walks `active` by index, so erasing during the walk would shift entries under it. The
    // flag stays set and a later call does the work.
    if (!s.needsCompaction || s.isUpdateLoop) return;
    s.needsCompaction = false;
    std::erase_if(s.active,
                  [](const std::shared_ptr<TweenObject>& t) { return !t->active || t->isSequenced; });
}

std::string Describe(const TweenObject& t) {
    std::string text = t.tweenType == TweenType::Sequence ? "sequence" : "tween";
    if (!t.id.IsNone()) text += " id " + t.id.ToString();
    if (!t.target.IsNone()) text += " target " + t.target.ToString();
    return text;
}

}  // namespace

// Keeps despawned tweens' references until the outermost library call has returned.
class TweenManager::OperationScope {
  public:
    OperationScope() { ++State().operationDepth; }
    ~OperationScope() {
        // Only the outermost scope cleans up. A callback that kills its own tween runs at a
        // greater depth, so its function object is not cleared while it is still executing.
        // Compaction comes first, so that the root list has dropped its reference before a tween
        // reaches a pool.
        if (--State().operationDepth == 0) {
            CompactActive();
            ReleaseDespawned();
        }
    }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;
};

// --- per-frame step ------------------------------------------------------------------------------

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    auto& s = State();
    if (s.isUpdateLoop) {
        LogWarning("TweenManager::Update called from inside a tween callback: ignored");
        return;
    }
    // Declared before loopFlag and therefore destroyed after it: isUpdateLoop has to be false
    // again when this scope ends, or CompactActive would return without doing its work.
    OperationScope scope;
    const float deltaTime = scaledDelta * DOTween::timeScale;
    const float independentTime = unscaledDelta * DOTween::timeScale;
    s.isUpdateLoop = true;
    // On an exception from a callback (safe mode off) the marked tweens wait for the next frame's step.
    struct LoopFlag {
        ~LoopFlag() { State().isUpdateLoop = false; }
    } loopFlag;
    // Tweens created by callbacks during the walk start on the next frame.
    const size_t count = s.active.size();
    for (size_t i = 0; i < count; ++i) {
        // The element is looked up afresh on each turn, because a callback that creates a tween
        // may make the vector move its storage. The raw pointer stays valid, since no entry is
        // erased during the walk.
        TweenObject* t = s.active[i].get();
        if (!t->active || t->isSequenced || !t->isPlaying) continue;
        StepTween(*t, deltaTime, independentTime);
    }
    FinishUpdateLoop();
}

// Turns one frame's time into a target (position, completed loops) pair and leaves the move and
// its callbacks to DoGoto. Kills are only marked here, because the walk is still running.
void TweenManager::StepTween(TweenObject& t, float deltaTime, float independentTime) {
    // Checked before the time test below, so a playing tween whose target is gone is stopped even
    // in a frame with zero delta time.
    if (SafeMode() && t.TargetIsGone()) {
        SafeModeKill(t, "its target was destroyed");
        MarkForKilling(t);
        return;
    }
    t.creationLocked = true;
    float dt = (t.isIndependentUpdate ? independentTime : deltaTime) * t.timeScale;
    if (dt < kTimeEpsilon && dt > -kTimeEpsilon) return;
    if (!t.delayComplete) {
        // Only the time left after the delay moves the tween: with delay 1.0, elapsedDelay 0.9 and
        // dt 0.3, UpdateDelay gets 1.2 and the tween moves by about 0.2 in this same frame.
        dt = t.UpdateDelay(t.elapsedDelay + dt);
        if (dt <= 0) return;
        // On a first run DoGoto fires onPlay, after onStart. This call serves a tween that has
        // played before and has waited through its delay again.
        if (t.playedOnce) TweenObject::Fire(t, t.onPlay);
        if (!t.active) return;
    }
    if (!t.startupDone && !t.Startup()) {
        MarkForKilling(t);
        return;
    }

    float toPosition = t.position;
    // DoGoto stores a finished loop as position == duration with that loop already counted.
    // Stepping on from there crosses the same boundary a second time, which the decrement after
    // the branches makes up for.
    const bool wasEndPosition = toPosition >= t.duration;
    int toCompletedLoops = t.completedLoops;
    if (t.duration <= 0) {
        toPosition = 0;
        // With no duration there is no time to divide into loops: a finite tween finishes all its
        // loops in this step, an infinite one counts one loop per step.
        toCompletedLoops = t.loops == -1 ? t.completedLoops + 1 : t.loops;
    } else {
        if (t.isBackwards) {
            toPosition -= dt;
            // Going below zero borrows a loop: with duration 1, position 0.2, one completed loop
            // and dt 0.5, -0.3 becomes 0.7 with zero completed loops. Reaching -1 means the step
            // went past the very start.
            while (toPosition < 0 && toCompletedLoops > -1) {
                toPosition += t.duration;
                toCompletedLoops--;
            }
            if (toCompletedLoops < 0 || (wasEndPosition && toCompletedLoops < 1)) {
                toPosition = 0;
                // Clamps to the start. The 1 is there because the wasEndPosition decrement below
                // takes it back to 0.
                toCompletedLoops = wasEndPosition ? 1 : 0;
            }
        } else {
            toPosition += dt;
            if (toPosition >= t.duration * kLoopsStepwiseLimit) {
                const double room = t.loops == -1 ? std::numeric_limits<int>::max() - toCompletedLoops
                                                  : t.loops - toCompletedLoops;
                // One whole loop is left for the while loop below, so the boundary is handled in
                // one place. With duration 0.5 and toPosition 600, floor gives 1200 and whole is
                // 1199, which leaves 0.5 for the last turn. `room` keeps the count within the
                // tween's loops, or within int for an infinite tween.
                const double whole = std::min(std::floor(double(toPosition) / t.duration) - 1.0, room);
                if (whole > 0) {
                    toPosition = static_cast<float>(double(toPosition) - whole * t.duration);
                    toCompletedLoops += static_cast<int>(whole);
                }
            }
            while (toPosition >= t.duration && (t.loops == -1 || toCompletedLoops < t.loops)) {
                toPosition -= t.duration;
                toCompletedLoops++;
            }
        }
        // Example: duration 1, position 1, one of three loops done, dt 0.25. The loop above turns
        // 1.25 into 0.25 and counts 2 loops; this puts the count back to 1, a quarter into the
        // second loop.
        if (wasEndPosition) toCompletedLoops--;
        // A finished run rests at its full duration, whatever time was left over: duration 1, two
        // loops, position 0.9 with one done and dt 0.3 gives 0.2 with two done, which becomes 1.
        if (t.loops != -1 && toCompletedLoops >= t.loops) toPosition = t.duration;
    }
    if (TweenObject::DoGoto(t, toPosition, toCompletedLoops, UpdateMode::Update)) MarkForKilling(t);
}

// The frame loop steps the tweens once per frame, from the first tween of the process on.
void TweenManager::HookIntoFrameLoop() {
    // Register calls this for each new tween, so the static flag keeps Update from being added,
    // and every tween from being stepped, more than once per frame.
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Engine::AddUpdateSystem([] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

void TweenManager::FinishUpdateLoop() {
    auto& s = State();
    // Cleared before the despawns, so that a kill made by an onKill callback takes effect at once
    // instead of going onto killList, and so that CompactActive below does not return early.
    s.isUpdateLoop = false;
    std::vector<std::shared_ptr<TweenObject>> kills;
    // Swapped out so that the loop runs over a list no callback can change. The local copies also
    // keep the tweens alive meanwhile.
    kills.swap(s.killList);
    for (auto& t : kills) Despawn(*t, false);
    s.needsCompaction = true;
    CompactActive();
}

void TweenManager::MarkForKilling(TweenObject& t) {
    // A second mark is ignored, so a tween is queued once. Clearing `active` makes the rest of the
    // walk and Matching skip it at once, although its onKill fires only after the walk.
    if (t.markedForKilling || t.despawned) return;
    t.markedForKilling = true;
    t.active = false;
    State().killList.push_back(t.shared_from_this());
}

// --- creation, nesting, killing ------------------------------------------------------------------

std::shared_ptr<TweenObject> TweenManager::TakeFromPool(std::type_index type) {
    auto& s = State();
    auto found = s.pools.find(type);
    if (found == s.pools.end()) return nullptr;
    auto& pool = found->second;
    // Only a tween nobody else holds a handle to can be handed out again.
    for (size_t i = pool.size(); i-- > 0;) {
        if (pool[i].use_count() == 1) {
            std::shared_ptr<TweenObject> tween = std::move(pool[i]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
            tween->ResetForReuse();
            return tween;
        }
    }
    return nullptr;
}

// Adds a tween to the end of the root list, which keeps creation order. The capacity is a soft
// limit: reaching it raises the limit and logs, but the tween is still accepted.
void TweenManager::Register(std::shared_ptr<TweenObject> tween) {
    HookIntoFrameLoop();
    auto& s = State();
    const bool isSequence = tween->tweenType == TweenType::Sequence;
    int& live = isSequence ? s.liveSequences : s.liveTweeners;
    const int limit = isSequence ? s.maxSequences : s.maxTweeners;
    if (live >= limit) {
        const int oldTweeners = s.maxTweeners;
        const int oldSequences = s.maxSequences;
        if (isSequence) {
            s.maxSequences += kCapacityStepSequences;
        } else {
            s.maxTweeners += kCapacityStepTweeners;
        }
        s.maxTweeners = std::max(s.maxTweeners, s.maxSequences);
        s.active.reserve(static_cast<size_t>(s.maxTweeners + s.maxSequences));
        LogWarning(
            fmt::format("Max Tweens reached: capacity has automatically been increased from {}/{} to {}/{}. "
                        "Consider using "
                        "DOTween::SetTweensCapacity to set correct values and avoid hiccups.",
                        oldTweeners, oldSequences, s.maxTweeners, s.maxSequences));
    }
    ++live;
    s.active.push_back(std::move(tween));
}

// Only marks the tween, so this may be called during the walk. The entry stays in `active` until
// the next compaction, and until then the walk and Matching skip it because of isSequenced.
void TweenManager::Adopt(TweenObject& nested) {
    nested.isSequenced = true;
    State().needsCompaction = true;
}

// The kill path for calls that may come from a callback. During the walk onKill is put off until
// the walk ends; otherwise it fires before this returns.
void TweenManager::KillNow(TweenObject& t) {
    if (State().isUpdateLoop) {
        MarkForKilling(t);
    } else {
        Despawn(t, true);
    }
}

void TweenManager::Despawn(TweenObject& t, bool modifyActiveLists) {
    if (t.despawned) return;
    auto& s = State();
    OperationScope scope;
    // Set before onKill fires, so a callback that kills the same tween again returns at the check
    // above and neither the live count nor onKill is repeated.
    t.despawned = true;
    t.active = false;
    t.isPlaying = false;
    --(t.tweenType == TweenType::Sequence ? s.liveSequences : s.liveTweeners);
    // This reference keeps the tween alive through its own onKill, even if the callback drops the
    // last handle. shared_from_this needs a tween already owned by a shared_ptr, as Spawn makes
    // them.
    s.pendingRelease.push_back(t.shared_from_this());
    if (modifyActiveLists && !t.isSequenced) s.needsCompaction = true;
    if (!t.killedBySafeMode) TweenObject::Fire(t, t.onKill);
    if (t.tweenType == TweenType::Sequence) {
        for (auto& entry : static_cast<SequenceObject&>(t).entries) {
            // Nested tweens go after their sequence, so its onKill fires before theirs. They have
            // no place in the root list, hence false.
            if (entry.tween) Despawn(*entry.tween, false);
        }
    }
}

void TweenManager::ReleaseDespawned() {
    auto& s = State();
    // Clearing callbacks destroys what they captured, and that can kill more tweens and end
    // another outermost scope in here. The inner call returns, and the while loop picks up the new
    // entries.
    if (s.releasing) return;
    s.releasing = true;
    while (!s.pendingRelease.empty()) {
        std::vector<std::shared_ptr<TweenObject>> batch;
        batch.swap(s.pendingRelease);
        for (auto& t : batch) {
            t->ReleaseReferences();
            if (!t->isRecyclable) continue;
            const int limit = t->tweenType == TweenType::Sequence ? s.maxSequences : s.maxTweeners;
            const TweenObject& object = *t;
            auto& pool = s.pools[std::type_index(typeid(object))];
            // The key is the object's dynamic type, the same one Spawn asks for. Above the limit
            // the tween is not pooled and dies with its last handle.
            if (static_cast<int>(pool.size()) < limit) pool.push_back(std::move(t));
        }
    }
    s.releasing = false;
}

// --- control -------------------------------------------------------------------------------------

bool TweenManager::Complete(TweenObject& t, bool withCallbacks) {
    if (t.loops == -1 || t.isComplete) return false;
    OperationScope scope;
    const bool mustDie =
        TweenObject::DoGoto(t, t.duration, t.loops, withCallbacks ? UpdateMode::Update : UpdateMode::Goto);
    t.isPlaying = false;
    if (t.autoKill || (mustDie && t.killedBySafeMode)) KillNow(t);
    return true;
}

// Moves to an absolute time counted over all loops and treats the delay as served. The result says
// whether the tween must die; the kill itself is left to the caller.
bool TweenManager::Goto(TweenObject& t, float to, bool andPlay, UpdateMode updateMode) {
    OperationScope scope;
    const bool wasPlaying = t.isPlaying;
    t.isPlaying = andPlay;
    t.delayComplete = true;
    t.elapsedDelay = t.delay;
    // Example: duration 2 and to = 5 give 2 completed loops and position 1. If the tween has just
    // 2 loops, the clamp below puts it at position 2 with both done.
    int toCompletedLoops = t.duration <= 0 ? 1 : static_cast<int>(std::floor(to / t.duration));
    float toPosition = t.duration <= 0 ? 0.0f : std::fmod(to, t.duration);
    if (t.loops != -1 && toCompletedLoops >= t.loops) {
        toCompletedLoops = t.loops;
        toPosition = t.duration;
    } else if (toPosition >= t.duration) {
        toPosition = 0;
    }
    const bool needsKilling = TweenObject::DoGoto(t, toPosition, toCompletedLoops, updateMode);
    // DoGoto saw isPlaying already false and so did not report the pause; it is reported here.
    if (!andPlay && wasPlaying && !needsKilling) TweenObject::Fire(t, t.onPause);
    return needsKilling;
}

void TweenManager::GotoAndKillIfDone(TweenObject& t, float to, bool andPlay, bool withCallbacks) {
    OperationScope scope;
    if (to < 0) to = 0;
    if (!t.startupDone) ForceInit(t, false);
    // A failed Startup kills the tween inside ForceInit, so there may be nothing left to move.
    if (!t.active) return;
    if (Goto(t, to, andPlay, withCallbacks ? UpdateMode::Update : UpdateMode::Goto)) KillNow(t);
}

void TweenManager::ForceInit(TweenObject& t, bool isSequenced) {
    if (t.startupDone) return;
    // For a nested tween the failure is not acted on here, so the tween is still not started up
    // when this returns.
    if (!t.Startup() && !isSequenced) KillNow(t);
}

bool TweenManager::Play(TweenObject& t) {
    if (t.isPlaying) return false;
    const bool canRun =
        (!t.isBackwards && !t.isComplete) || (t.isBackwards && (t.completedLoops > 0 || t.position > 0));
    if (!canRun) return false;
    OperationScope scope;
    t.isPlaying = true;
    // Before the first update, or while the delay runs, onPlay is left to DoGoto or StepTween, so
    // it does not fire twice for one start.
    if (t.playedOnce && t.delayComplete) TweenObject::Fire(t, t.onPlay);
    return true;
}

bool TweenManager::Pause(TweenObject& t) {
    if (!t.isPlaying) return false;
    OperationScope scope;
    t.isPlaying = false;
    TweenObject::Fire(t, t.onPause);
    return true;
}

// Returns false at the very start, where there is nothing to play back. A change of direction
// counts as success even when Play returns false because the tween was already playing.
bool TweenManager::PlayBackwards(TweenObject& t) {
    if (t.completedLoops == 0 && t.position <= 0) return false;
    if (!t.isBackwards) {
        t.isBackwards = true;
        Play(t);
        return true;
    }
    return Play(t);
}

bool TweenManager::PlayForward(TweenObject& t) {
    if (t.isBackwards) {
        t.isBackwards = false;
        Play(t);
        return true;
    }
    return Play(t);
}

bool TweenManager::Rewind(TweenObject& t, bool includeDelay) {
    OperationScope scope;
    const bool wasPlaying = t.isPlaying;
    // Stopped before DoGoto, which therefore sees no playing tween and fires no onPause; the
    // branch below does so after the move.
    t.isPlaying = false;
    bool rewinded = false;
    if (t.delay > 0) {
        if (includeDelay) {
            rewinded = t.elapsedDelay > 0;
            t.elapsedDelay = 0;
            t.delayComplete = false;
        } else {
            rewinded = t.elapsedDelay < t.delay;
            // Without the delay it counts as already served, so the next step moves the tween at
            // once.
            t.elapsedDelay = t.delay;
            t.delayComplete = true;
        }
    }
    if (t.position > 0 || t.completedLoops > 0 || !t.startupDone) {
        rewinded = true;
        if (TweenObject::DoGoto(t, 0, 0, UpdateMode::Goto)) {
            KillNow(t);
        } else if (wasPlaying) {
            TweenObject::Fire(t, t.onPause);
        }
    }
    return rewinded;
}

bool TweenManager::Restart(TweenObject& t, bool includeDelay, float changeDelayTo) {
    OperationScope scope;
    // Read before Rewind, which clears isPlaying. A negative changeDelayTo keeps the present
    // delay, and sequences keep theirs in any case.
    const bool wasPaused = !t.isPlaying;
    t.isBackwards = false;
    if (changeDelayTo >= 0 && t.tweenType == TweenType::Tweener) t.delay = changeDelayTo;
    Rewind(t, includeDelay);
    // Rewind can kill the tween, through a failed Startup or a callback, and it must not be set
    // playing again.
    if (!t.active) return false;
    t.isPlaying = true;
    if (wasPaused && t.playedOnce && t.delay <= 0) TweenObject::Fire(t, t.onPlay);
    return true;
}

void TweenManager::Kill(TweenObject& t, bool complete) {
    OperationScope scope;
    if (complete) {
        Complete(t, false);
        // With autoKill on, Complete has done the killing. An infinite tween cannot be completed,
        // so it goes on to the plain kill below.
        if (t.autoKill && t.loops >= 0) return;
    }
    if (t.active) KillNow(t);
}

// Returns owning copies rather than a view of the list, so callers may kill or create tweens while
// they go through the result.
std::vector<std::shared_ptr<TweenObject>> TweenManager::Matching(const TweenKey& key) {
    std::vector<std::shared_ptr<TweenObject>> found;
    for (const auto& t : State().active) {
        if (!t->active || t->isSequenced) continue;
        if (key.IsNone() || t->id == key || t->target == key) found.push_back(t);
    }
    return found;
}

std::vector<std::shared_ptr<TweenObject>> TweenManager::ActiveRoots() {
    return Matching(TweenKey());
}

void TweenManager::KillAll(bool complete) {
    OperationScope scope;
    for (auto& t : ActiveRoots()) {
        // Checked again for each tween, because the callbacks of one killed earlier may have
        // killed this one too.
        if (t->active) Kill(*t, complete);
    }
}

void TweenManager::PurgeAll() {
    auto& s = State();
    {
        // The inner block ends this scope before ClearPools. When this is the outermost call,
        // recyclable tweens enter the pools at that point, and clearing earlier would leave them
        // there.
        OperationScope scope;
        for (auto& t : ActiveRoots()) {
            if (t->active) KillNow(*t);
        }
    }
    ClearPools();
    s.maxTweeners = DOTween::kDefaultMaxTweeners;
    s.maxSequences = DOTween::kDefaultMaxSequences;
    s.safeModeCaptures = 0;
}

void TweenManager::ClearPools() {
    State().pools.clear();
}

size_t TweenManager::PooledTweens() {
    size_t total = 0;
    for (const auto& [type, pool] : State().pools) total += pool.size();
    return total;
}

void TweenManager::SetCapacities(int tweeners, int sequences) {
    auto& s = State();
    sequences = std::max(sequences, 0);
    // Sequences run in the same list as tweeners, so that list is never smaller than theirs.
    tweeners = std::max({tweeners, sequences, 0});
    s.maxTweeners = tweeners;
    s.maxSequences = sequences;
    s.active.reserve(static_cast<size_t>(tweeners) + static_cast<size_t>(sequences));
    for (auto& [type, pool] : s.pools) {
        const bool isSequence = type == std::type_index(typeid(SequenceObject));
        const size_t limit = static_cast<size_t>(isSequence ? sequences : tweeners);
        // Cuts from the back, so the tweens pooled last are dropped. Running tweens are not
        // touched, even if there are more of them than the new limit.
        if (pool.size() > limit) pool.resize(limit);
    }
}

int TweenManager::MaxTweeners() {
    return State().maxTweeners;
}
int TweenManager::MaxSequences() {
    return State().maxSequences;
}
int TweenManager::LiveTweeners() {
    return State().liveTweeners;
}
int TweenManager::LiveSequences() {
    return State().liveSequences;
}
bool TweenManager::IsUpdateLoop() {
    return State().isUpdateLoop;
}

// --- safe mode and logging -----------------------------------------------------------------------

bool TweenManager::SafeMode() {
    return DOTween::useSafeMode;
}

// Despite its name this does not end the tween: it sets the flag that makes Despawn skip onKill,
// and the caller has to do the kill.
bool TweenManager::SafeModeKill(TweenObject& t, const std::string& reason) {
    auto& s = State();
    t.killedBySafeMode = true;
    if (s.safeModeCaptures++ == 0) {
        LogWarning(fmt::format("Safe mode stopped a {}: {}. Later cases are counted, not logged.",
                               Describe(t), reason));
    }
    return true;
}

int TweenManager::SafeModeCaptures() {
    return State().safeModeCaptures;
}

// The callback is a member of the tween, passed by reference. The scope puts off
// ReleaseReferences, which would clear it, until the call has returned. With safe mode off an
// exception goes on to the caller; with it on the tween carries on after the log line.
void TweenManager::InvokeCallback(const TweenObject& t, const TweenCallback& callback) {
    OperationScope scope;
    if (!SafeMode()) {
        callback();
        return;
    }
    try {
        callback();
    } catch (const std::exception& e) {
        LogWarning(fmt::format("An error inside a callback of a {} was caught by safe mode: {}", Describe(t),
                               e.what()));
    } catch (...) {
        LogWarning(
            fmt::format("An unknown error inside a callback of a {} was caught by safe mode", Describe(t)));
    }
}

void TweenManager::LogWarning(const std::string& message) {
    if (DOTween::logBehaviour != LogBehaviour::ErrorsOnly) Log::Warning("DOTWEEN ► " + message);
}

void TweenManager::LogVerbose(const std::string& message) {
    if (DOTween::logBehaviour == LogBehaviour::Verbose) Log::Warning("DOTWEEN ► " + message);
}

}  // namespace slg::platform
