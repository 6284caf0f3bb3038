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
    if (tween.loops == -1) {
        tween.loops = INT_MAX;
        TweenManager::LogWarning(
            "Infinite loops aren't allowed inside a Sequence (only on the Sequence itself) and will be changed to "
            "INT_MAX");
    }
}

}  // namespace

void SequenceObject::Insert(float atPosition, std::shared_ptr<TweenObject> tween) {
    TweenManager::Adopt(*tween);
    // A nested tween's delay becomes empty time before it on the timeline.
    atPosition += tween->delay;
    lastTweenInsertTime = atPosition;
    tween->creationLocked = true;
    tween->sequenceParent = this;
    LimitNestedLoops(*tween);
    const float fullTime = tween->duration * static_cast<float>(tween->loops);
    tween->autoKill = false;
    tween->delay = tween->elapsedDelay = 0.0f;
    tween->delayComplete = true;
    tween->isPlaying = false;
    Entry entry;
    entry.tween = std::move(tween);
    entry.position = atPosition;
    entry.endPosition = atPosition + fullTime;
    if (entry.endPosition > duration) duration = entry.endPosition;
    entries.push_back(std::move(entry));
}

void SequenceObject::InsertCallback(float atPosition, TweenCallback callback) {
    lastTweenInsertTime = atPosition;
    Entry entry;
    entry.callback = std::move(callback);
    entry.position = entry.endPosition = atPosition;
    if (duration < atPosition) duration = atPosition;
    entries.push_back(std::move(entry));
}

void SequenceObject::Prepend(std::shared_ptr<TweenObject> tween) {
    LimitNestedLoops(*tween);
    const float fullTime = tween->delay + tween->duration * static_cast<float>(tween->loops);
    duration += fullTime;
    for (Entry& entry : entries) {
        entry.position += fullTime;
        entry.endPosition += fullTime;
    }
    Insert(0.0f, std::move(tween));
}

void SequenceObject::AppendInterval(float interval) {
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
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.position < b.position; });
    if (isRelative) {
        for (Entry& entry : entries) {
            if (entry.tween) entry.tween->isRelative = true;
        }
    }
    return true;
}

bool SequenceObject::ApplyTween(float prevPosition, int prevCompletedLoops, int newCompletedSteps,
                                bool useInversePosition, UpdateMode updateMode) {
    if (TweenManager::SafeMode() && TargetIsGone()) return TweenManager::SafeModeKill(*this, "its target was destroyed");

    // The sequence's own ease bends its timeline.
    float prevPos = prevPosition;
    float newPos = position;
    if (easeType != Ease::Linear) {
        prevPos = duration * EaseManager::Evaluate(easeType, prevPos, duration, easeOvershootOrAmplitude, easePeriod);
        newPos = duration * EaseManager::Evaluate(easeType, newPos, duration, easeOvershootOrAmplitude, easePeriod);
    }

    float from = 0.0f;
    float to = 0.0f;
    bool prevPosIsInverse = loopType == LoopType::Yoyo &&
                            (prevPos < duration ? prevCompletedLoops % 2 != 0 : prevCompletedLoops % 2 == 0);
    if (isBackwards) prevPosIsInverse = !prevPosIsInverse;

    if (newCompletedSteps > 0) {
        const int expectedCompletedLoops = completedLoops;
        const float expectedPosition = position;
        from = prevPos;
        if (updateMode == UpdateMode::Update) {
            // Replay every loop finished since the last step, so each loop's callbacks fire.
            for (int cyclesDone = 0; cyclesDone < newCompletedSteps; ++cyclesDone) {
                if (cyclesDone > 0) {
                    from = to;
                    // A restarting loop begins again from the start of the timeline (an incremental one
                    // carries on from where the last ended, which is where its nested tweens already are).
                    if (loopType == LoopType::Restart) ApplyInternalCycle(duration, 0.0f, UpdateMode::Goto, false, false, false);
                    if (loopType != LoopType::Yoyo) from = 0.0f;
                } else if (prevPosIsInverse && !isBackwards) {
                    from = duration - from;
                }
                to = prevPosIsInverse ? 0.0f : duration;
                if (ApplyInternalCycle(from, to, updateMode, useInversePosition, prevPosIsInverse, true)) return true;
                if (loopType == LoopType::Yoyo) prevPosIsInverse = !prevPosIsInverse;
            }
            // A callback moved the sequence elsewhere: that move stands.
            if (expectedCompletedLoops != completedLoops ||
                std::fabs(expectedPosition - position) > std::numeric_limits<float>::denorm_min()) {
                return !active;
            }
            // The replay has already reached the end.
            if (isComplete) return false;
        } else {
            if (loopType == LoopType::Yoyo && newCompletedSteps % 2 != 0) {
                prevPosIsInverse = !prevPosIsInverse;
                prevPos = duration - prevPos;
            }
            newCompletedSteps = 0;
        }
    }

    if (newCompletedSteps > 0 && !isComplete) {
        from = useInversePosition ? duration : 0.0f;
        if (loopType == LoopType::Restart && to > 0) ApplyInternalCycle(duration, 0.0f, UpdateMode::Goto, false, false, false);
    } else {
        from = useInversePosition ? duration - prevPos : prevPos;
    }
    return ApplyInternalCycle(from, useInversePosition ? duration - newPos : newPos, updateMode, useInversePosition,
                              prevPosIsInverse, false);
}

bool SequenceObject::ApplyInternalCycle(float fromPos, float toPos, UpdateMode updateMode, bool useInverse,
                                        bool prevPosIsInverse, bool multiCycleStep) {
    if (toPos < fromPos) return CycleBackwards(fromPos, toPos, updateMode, useInverse, prevPosIsInverse, multiCycleStep);
    return CycleForwards(fromPos, toPos, updateMode, useInverse, prevPosIsInverse, multiCycleStep);
}

bool SequenceObject::CycleBackwards(float fromPos, float toPos, UpdateMode updateMode, bool useInverse,
                                    bool prevPosIsInverse, bool multiCycleStep) {
    for (size_t i = entries.size(); i-- > 0;) {
        if (!active) return true;  // killed by a callback
        Entry& entry = entries[i];
        if (entry.endPosition < toPos || entry.position > fromPos) continue;
        if (!entry.tween) {
            if (updateMode == UpdateMode::Update && prevPosIsInverse) TweenObject::Fire(*this, entry.callback);
            continue;
        }
        std::shared_ptr<TweenObject> nested = entry.tween;
        // Never started going forwards, so there is nothing to undo.
        if (!nested->startupDone) continue;
        const float gotoPos = std::max(0.0f, toPos - entry.position);
        nested->isBackwards = true;
        if (TweenManager::Goto(*nested, gotoPos, false, updateMode)) {
            DropEntry(i);
            continue;
        }
        if (multiCycleStep && nested->tweenType == TweenType::Sequence) {
            SettleNestedSequence(*nested, useInverse, prevPosIsInverse);
        }
    }
    return false;
}

bool SequenceObject::CycleForwards(float fromPos, float toPos, UpdateMode updateMode, bool useInverse,
                                   bool prevPosIsInverse, bool multiCycleStep) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!active) return true;  // killed by a callback
        Entry& entry = entries[i];
        if (entry.position > toPos || (entry.position > 0 && entry.endPosition <= fromPos) ||
            (entry.position <= 0 && entry.endPosition < fromPos)) {
            continue;
        }
        if (!entry.tween) {
            if (updateMode == UpdateMode::Update) {
                const bool fire = (!isBackwards && !useInverse && !prevPosIsInverse) ||
                                  (isBackwards && useInverse && !prevPosIsInverse);
                if (fire) TweenObject::Fire(*this, entry.callback);
            }
            continue;
        }
        std::shared_ptr<TweenObject> nested = entry.tween;
        float gotoPos = std::max(0.0f, toPos - entry.position);
        // Passing a nested tween's end always completes it, even one skipped over in a long step.
        if (toPos >= entry.endPosition) {
            if (!nested->startupDone) TweenManager::ForceInit(*nested, true);
            gotoPos = std::max(gotoPos, nested->FullDuration());
        }
        nested->isBackwards = false;
        if (TweenManager::Goto(*nested, gotoPos, false, updateMode)) {
            DropEntry(i);
            --i;
            continue;
        }
        if (multiCycleStep && nested->tweenType == TweenType::Sequence) {
            SettleNestedSequence(*nested, useInverse, prevPosIsInverse);
        }
    }
    return false;
}

void SequenceObject::SettleNestedSequence(TweenObject& nested, bool useInverse, bool prevPosIsInverse) const {
    if (position <= 0 && completedLoops == 0) {
        nested.position = 0;
        return;
    }
    bool toZero = completedLoops == 0 || (isBackwards && (completedLoops < loops || loops == -1));
    if (nested.isBackwards) toZero = !toZero;
    if (useInverse) toZero = !toZero;
    if (isBackwards && !useInverse && !prevPosIsInverse) toZero = !toZero;
    nested.position = toZero ? 0.0f : nested.duration;
}

void SequenceObject::DropEntry(size_t index) {
    std::shared_ptr<TweenObject> nested = entries[index].tween;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    TweenManager::Despawn(*nested, false);
}

void SequenceObject::ReleaseReferences() {
    TweenObject::ReleaseReferences();
    entries.clear();
}

void SequenceObject::ResetForReuse() {
    TweenObject::ResetForReuse();
    entries.clear();
    lastTweenInsertTime = 0.0f;
    easeType = Ease::Linear;
}

}  // namespace slg::platform
