// SequenceObject: timeline building and the walk that moves nested tweens and fires inserted callbacks.
#include "platform/tween/SequenceObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/tween/EaseManager.h"
#include "platform/tween/TweenManager.h"

namespace slg::platform {

namespace {

// Infinite loops cannot sit on a finite timeline; the nested tween gets as many loops as an int holds.
void LimitNestedLoops(TweenObject& tween) {
    // Must run before a length is computed from loops: -1 would give a negative length.
    if (tween.loops == -1) {
        tween.loops = INT_MAX;
        TweenManager::LogWarning(
            "Infinite loops aren't allowed inside a Sequence (only on the Sequence itself) and will be "
            "changed to "
            "INT_MAX");
    }
}

// Beyond this many whole loops in one step, the loops in between are skipped, not replayed.
constexpr long long kMaxReplayedLoops = 1000;

}  // namespace

// Turns the tween into a timeline entry and hands its timing to the sequence. A tween with delay
// 1, duration 2 and 3 loops inserted at 4 occupies 5 to 11, and a shorter sequence grows to 11.
void SequenceObject::Insert(float atPosition, std::shared_ptr<TweenObject> tween) {
    TweenManager::Adopt(*tween);
    atPosition = std::max(atPosition, 0.0f);
    // A nested tween's delay becomes empty time before it on the timeline.
    atPosition += tween->delay;
    // Taken after the delay is added, so Join lines up with the moment the tween really starts
    // moving.
    lastTweenInsertTime = atPosition;
    // Also stops a nested sequence from growing after its end position has been worked out below.
    tween->creationLocked = true;
    // A plain back pointer; ownership runs the other way, through the entry's shared_ptr.
    tween->sequenceParent = this;
    LimitNestedLoops(*tween);
    const float fullTime = tween->duration * static_cast<float>(tween->loops);
    // A completed tween has to stay available, because later loops and backward walks move it
    // again.
    tween->autoKill = false;
    // The delay now lives in the entry's position; keeping it here would count it twice.
    tween->delay = tween->elapsedDelay = 0.0f;
    tween->delayComplete = true;
    tween->isPlaying = false;
    Entry entry;
    entry.tween = std::move(tween);
    entry.position = atPosition;
    entry.endPosition = atPosition + fullTime;
    // The duration only grows here, so a tween lying inside the existing timeline leaves it
    // unchanged.
    if (entry.endPosition > duration) duration = entry.endPosition;
    entries.push_back(std::move(entry));
}

// An entry without a tween is what the walks recognise as a callback. It has no length but can
// extend the duration to its position.
void SequenceObject::InsertCallback(float atPosition, TweenCallback callback) {
    atPosition = std::max(atPosition, 0.0f);
    lastTweenInsertTime = atPosition;
    Entry entry;
    entry.callback = std::move(callback);
    entry.position = entry.endPosition = atPosition;
    if (duration < atPosition) duration = atPosition;
    entries.push_back(std::move(entry));
}

// Shifts the existing entries first and inserts afterwards, so the new entry isn't shifted itself.
// Prepending 3 seconds to an entry at 0..2 moves it to 3..5; the new one takes 0..3 and the
// duration is 5.
void SequenceObject::Prepend(std::shared_ptr<TweenObject> tween) {
    LimitNestedLoops(*tween);
    // The delay counts as well, because Insert places the tween after it.
    const float fullTime = tween->delay + tween->duration * static_cast<float>(tween->loops);
    duration += fullTime;
    for (Entry& entry : entries) {
        entry.position += fullTime;
        entry.endPosition += fullTime;
    }
    Insert(0.0f, std::move(tween));
}

void SequenceObject::AppendInterval(float interval) {
    // Recorded before the duration grows, so it marks the interval's start.
    lastTweenInsertTime = duration;
    duration += interval;
}

void SequenceObject::PrependInterval(float interval) {
    lastTweenInsertTime = 0.0f;
    duration += interval;
    for (Entry& entry : entries) {
        entry.position += interval;
        entry.endPosition += interval;
    }
}

bool SequenceObject::HasAnyCallback() const {
    return onStart || onPlay || onPause || onRewind || onUpdate || onStepComplete || onComplete || onKill;
}

bool SequenceObject::Startup() {
    // An empty sequence with nothing to report has no reason to run.
    if (entries.empty() && !HasAnyCallback()) return false;
    startupDone = true;
    // Walks rely on entries sorted by position. The stable sort keeps entries at the same position
    // in the order they were added.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.position < b.position; });
    // Nested tweens inherit the relative setting before the first walk moves them.
    if (isRelative) {
        for (Entry& entry : entries) {
            if (entry.tween) entry.tween->isRelative = true;
        }
    }
    return true;
}

// Chooses how to move the timeline: Update plays through each loop in between, other modes jump. A
// true result from the walks means the sequence is no longer active.
bool SequenceObject::ApplyTween(float prevPosition, int prevCompletedLoops, int, bool,
                                UpdateMode updateMode) {
    if (TweenManager::SafeMode() && TargetIsGone())
        return TweenManager::SafeModeKill(*this, "its target was destroyed");
    interrupted_ = false;
    // A callback may rewind, jump or kill this sequence in the middle of a walk. The walks compare
    // against this snapshot and stop when it no longer matches, since their remaining steps would
    // belong to an outdated position.
    expectedCompletedLoops_ = completedLoops;
    expectedPosition_ = position;
    // Everything of a zero-length sequence sits at its start.
    if (duration <= 0) return Walk(0.0f, 0.0f, updateMode, true);
    if (updateMode == UpdateMode::Update)
        return PlayThroughLoops(prevPosition, prevCompletedLoops, updateMode);
    return JumpBetween(prevPosition, prevCompletedLoops, updateMode);
}

// Maps time within a loop to a place on the timeline, easing the sequence as a whole. With
// duration 4 and a linear ease, local 1 is place 1, or 3 in an inverse loop.
float SequenceObject::TimelinePosition(float local, bool inverse) const {
    float eased = local;
    if (easeType != Ease::Linear) {
        eased =
            duration * EaseManager::Evaluate(easeType, local, duration, easeOvershootOrAmplitude, easePeriod);
    }
    return inverse ? duration - eased : eased;
}

// A state (completed loops k, position p) with p at the duration and k > 0 is the end of loop k - 1:
// a frame that lands exactly on a loop's end leaves everything at its end values, and the next loop
// begins (restarting loops rewind then) only once time moves on.
bool SequenceObject::PlayThroughLoops(float prevPosition, int prevCompletedLoops, UpdateMode updateMode) {
    const bool prevAtLoopEnd = prevPosition >= duration && prevCompletedLoops > 0;
    const bool nowAtLoopEnd = position >= duration && completedLoops > 0;
    // Total time is compared in double, because a float would lose small steps once many loops
    // have added up.
    const double d = duration;
    // At a loop's end the position must not be added on top: with duration 2, 3 completed loops
    // and position 2, the total is 6, not 8.
    const double before = prevAtLoopEnd ? prevCompletedLoops * d : prevCompletedLoops * d + prevPosition;
    const double after = nowAtLoopEnd ? completedLoops * d : completedLoops * d + position;
    const LoopPoint end =
        nowAtLoopEnd ? LoopPoint{completedLoops - 1LL, duration} : LoopPoint{completedLoops, position};
    if (after > before) {
        // A loop's end and the next loop's start are the same moment. Moving forwards begins the
        // next loop at 0; moving backwards, below, starts from the end of the loop just finished.
        const LoopPoint start =
            prevAtLoopEnd ? LoopPoint{prevCompletedLoops, 0.0f} : LoopPoint{prevCompletedLoops, prevPosition};
        return PlayForwardThroughLoops(start, end, updateMode);
    }
    if (after < before) {
        const LoopPoint start = prevAtLoopEnd ? LoopPoint{prevCompletedLoops - 1LL, duration}
                                              : LoopPoint{prevCompletedLoops, prevPosition};
        return PlayBackwardThroughLoops(start, end, updateMode);
    }
    return false;
}

// Walks the rest of the first loop, each whole loop between, then the part of the last one. The
// counter is long long so that it can't overflow near INT_MAX loops.
bool SequenceObject::PlayForwardThroughLoops(LoopPoint from, LoopPoint to, UpdateMode updateMode) {
    for (long long loop = from.loop; loop <= to.loop; ++loop) {
        bool skipped = false;
        // Going from loop 0 to loop 5000, loop 0 is walked normally, then loop 1 jumps to 5000.
        // Goto mode does not fire the inserted callbacks, so those of the skipped loops are lost.
        if (loop > from.loop && to.loop - loop > kMaxReplayedLoops) {
            // Too many whole loops in one step: go straight to the last one's start.
            if (Walk(TimelinePosition(duration, IsInverseLoop(loop - 1)),
                     TimelinePosition(0.0f, IsInverseLoop(to.loop)), UpdateMode::Goto, false)) {
                return true;
            }
            loop = to.loop;
            skipped = true;
        }
        const float startLocal = loop == from.loop ? from.local : 0.0f;
        const float endLocal = loop == to.loop ? to.local : duration;
        const bool begins = startLocal <= 0.0f;
        // Returns nested tweens to their start before a restarting loop replays them. A skip has
        // already moved them there.
        if (begins && loop > 0 && loopType == LoopType::Restart && !skipped) {
            if (Walk(duration, 0.0f, UpdateMode::Goto, false)) return true;
            if (interrupted_) return !active;
        }
        const bool inverse = IsInverseLoop(loop);
        // A Yoyo loop starts at the place where the previous one ended, so callbacks there have
        // already fired and must not fire again.
        const bool includeStart = begins && (loop == 0 || loopType != LoopType::Yoyo);
        if (Walk(TimelinePosition(startLocal, inverse), TimelinePosition(endLocal, inverse), updateMode,
                 includeStart)) {
            return true;
        }
        // Interrupted but still active means something else moved the sequence; false then ends
        // the step without reporting it dead.
        if (interrupted_) return !active;
    }
    return false;
}

// Mirror of the forward version: each loop runs from its end to its start, and a long step jumps
// straight to the target loop's end.
bool SequenceObject::PlayBackwardThroughLoops(LoopPoint from, LoopPoint to, UpdateMode updateMode) {
    for (long long loop = from.loop; loop >= to.loop; --loop) {
        bool skipped = false;
        if (loop < from.loop && loop - to.loop > kMaxReplayedLoops) {
            if (Walk(TimelinePosition(0.0f, IsInverseLoop(loop + 1)),
                     TimelinePosition(duration, IsInverseLoop(to.loop)), UpdateMode::Goto, false)) {
                return true;
            }
            loop = to.loop;
            skipped = true;
        }
        const float startLocal = loop == from.loop ? from.local : duration;
        const float endLocal = loop == to.loop ? to.local : 0.0f;
        // Backing into an earlier restarting loop: everything goes to that loop's end first.
        if (loop < from.loop && loopType == LoopType::Restart && !skipped) {
            if (Walk(0.0f, duration, UpdateMode::Goto, false)) return true;
            if (interrupted_) return !active;
        }
        const bool inverse = IsInverseLoop(loop);
        // In an inverse loop, going back in time moves forwards on the timeline: with duration 4,
        // local 3 to 1 is place 1 to 3. Walk picks the direction from the places.
        if (Walk(TimelinePosition(startLocal, inverse), TimelinePosition(endLocal, inverse), updateMode,
                 false))
            return true;
        if (interrupted_) return !active;
    }
    return false;
}

// Moves straight from the old place to the new one without replaying the loops between.
bool SequenceObject::JumpBetween(float prevPosition, int prevCompletedLoops, UpdateMode updateMode) {
    auto timelineOf = [this](int loops, float local) {
        // Same rule as in PlayThroughLoops: a position at the duration belongs to the loop just
        // completed.
        const bool atLoopEnd = local >= duration && loops > 0;
        return atLoopEnd ? TimelinePosition(duration, IsInverseLoop(loops - 1))
                         : TimelinePosition(local, IsInverseLoop(loops));
    };
    const float from = timelineOf(prevCompletedLoops, prevPosition);
    const float to = timelineOf(completedLoops, position);
    if (loopType == LoopType::Incremental && prevCompletedLoops != completedLoops) {
        // Every entry's value depends on the loop count: touch them all.
        if (Walk(from, 0.0f, updateMode, false) || interrupted_) return !active;
        // After the walk back to 0, this pass runs over the full timeline; the last walk then
        // returns to the target place.
        if (Walk(0.0f, duration, updateMode, false) || interrupted_) return !active;
        return Walk(duration, to, updateMode, false);
    }
    return Walk(from, to, updateMode, false);
}

// The direction comes from the places, not from time, so an ease that swings back also walks
// backwards. Equal places go forwards, which lets includeStart fire callbacks there.
bool SequenceObject::Walk(float fromPos, float toPos, UpdateMode updateMode, bool includeStart) {
    if (toPos < fromPos) return WalkBackwards(fromPos, toPos, updateMode);
    return WalkForwards(fromPos, toPos, updateMode, includeStart);
}

// Visits entries in timeline order, so where tweens overlap on one value the later entry writes
// last.
bool SequenceObject::WalkForwards(float fromPos, float toPos, UpdateMode updateMode, bool includeStart) {
    auto disturbed = [this] {
        interrupted_ = !active || completedLoops != expectedCompletedLoops_ || position != expectedPosition_;
        return interrupted_;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!active) return true;
        Entry& entry = entries[i];
        if (!entry.tween) {
            // The start is excluded and the end included, so a callback at 1 fires in the step 0
            // to 1 and not again in 1 to 2. includeStart covers the very beginning, which no
            // earlier step could reach.
            const bool reached = (entry.position > fromPos && entry.position <= toPos) ||
                                 (includeStart && entry.position == fromPos);
            if (updateMode == UpdateMode::Update && reached) {
                TweenObject::Fire(*this, entry.callback);
                if (disturbed()) return !active;
            }
            continue;
        }
        // Skips tweens that lie ahead or have already ended. At position 0 the end test is strict,
        // so a zero-length tween there still runs in a walk starting at 0.
        if (entry.position > toPos || (entry.position > 0 && entry.endPosition <= fromPos) ||
            (entry.position <= 0 && entry.endPosition < fromPos)) {
            continue;
        }
        // This copy keeps the tween alive if a callback inside Goto clears the entries.
        std::shared_ptr<TweenObject> nested = entry.tween;
        float gotoPos = std::max(0.0f, toPos - entry.position);
        // Passing a nested tween's end always completes it, even one skipped over in a long step.
        if (toPos >= entry.endPosition) {
            // A tween jumped over in one step hasn't started yet, so it is initialised before its
            // full duration is read.
            if (!nested->startupDone) TweenManager::ForceInit(*nested, true);
            // Subtracting positions can round to just under the full duration, which would leave
            // the tween unfinished.
            gotoPos = std::max(gotoPos, nested->FullDuration());
        }
        nested->isBackwards = false;
        // True means the nested tween is finished with, so its entry goes. Stepping the index back
        // keeps the next entry from being missed; at 0 it wraps and the loop's increment brings it
        // back to 0.
        if (TweenManager::Goto(*nested, gotoPos, false, updateMode)) {
            DropEntry(i);
            --i;
        }
        if (disturbed()) return !active;
    }
    return false;
}

// Runs from the last entry to the first, so where tweens share a value the earliest one restores
// it last. Erasing the current entry doesn't disturb the lower indexes still to come.
bool SequenceObject::WalkBackwards(float fromPos, float toPos, UpdateMode updateMode) {
    auto disturbed = [this] {
        interrupted_ = !active || completedLoops != expectedCompletedLoops_ || position != expectedPosition_;
        return interrupted_;
    };
    for (size_t i = entries.size(); i-- > 0;) {
        if (!active) return true;
        Entry& entry = entries[i];
        if (!entry.tween) {
            // Includes the destination and excludes the origin, the mirror of the forward rule, so
            // a callback on a step's boundary fires once.
            if (updateMode == UpdateMode::Update && entry.position < fromPos && entry.position >= toPos) {
                TweenObject::Fire(*this, entry.callback);
                if (disturbed()) return !active;
            }
            continue;
        }
        if (entry.endPosition < toPos || entry.position > fromPos) continue;
        std::shared_ptr<TweenObject> nested = entry.tween;
        // Never started going forwards, so there is nothing to undo.
        if (!nested->startupDone) continue;
        nested->isBackwards = true;
        // A destination before the entry clamps to 0, which puts the tween back at its start.
        if (TweenManager::Goto(*nested, std::max(0.0f, toPos - entry.position), false, updateMode))
            DropEntry(i);
        if (disturbed()) return !active;
    }
    return false;
}

void SequenceObject::DropEntry(size_t index) {
    // Holds a reference across the erase, which might otherwise destroy the tween before Despawn
    // gets it.
    std::shared_ptr<TweenObject> nested = entries[index].tween;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    TweenManager::Despawn(*nested, false);
}

void SequenceObject::ReleaseReferences() {
    TweenObject::ReleaseReferences();
    // Drops the references to nested tweens and whatever the inserted callbacks captured.
    entries.clear();
}

void SequenceObject::ResetForReuse() {
    TweenObject::ResetForReuse();
    entries.clear();
    lastTweenInsertTime = 0.0f;
    // Set after the base reset so that it has the last word: a reused sequence runs its timeline
    // linearly unless given another ease.
    easeType = Ease::Linear;
}

}  // namespace slg::platform
