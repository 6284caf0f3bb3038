// TweenObject: the shared position logic. The loop, yoyo and callback rules mirror the engine's
// tweening library closely, because game code relies on exactly when each callback fires.
#include "platform/tween/TweenObject.h"

#include "platform/tween/TweenManager.h"

namespace slg::platform {

float TweenObject::Elapsed(bool includeLoops) const {
    if (!includeLoops) return position;
    // At the end of a loop, position == duration and that loop is also in completedLoops, so it
    // would count twice. Duration 2, position 2 and 3 loops give 2 * 2 + 2 = 6.
    const int loopsToCount = position >= duration ? completedLoops - 1 : completedLoops;
    return static_cast<float>(loopsToCount) * duration + position;
}

float TweenObject::ElapsedPercentage(bool includeLoops) const {
    if (duration <= 0) return isComplete ? 1.0f : 0.0f;
    if (!includeLoops) return position / duration;
    const float full = FullDuration();
    // An infinite run has no whole to take a fraction of, so it reports 0.
    if (full == std::numeric_limits<float>::infinity()) return 0.0f;
    return Elapsed(true) / full;
}

float TweenObject::UpdateDelay(float elapsed) {
    // Strictly greater: reaching the delay exactly returns 0 and leaves delayComplete false until
    // the next step.
    if (elapsed > delay) {
        elapsedDelay = delay;
        delayComplete = true;
        return elapsed - delay;
    }
    elapsedDelay = elapsed;
    return 0.0f;
}

void TweenObject::Fire(const TweenObject& t, const TweenCallback& callback) {
    if (callback) TweenManager::InvokeCallback(t, callback);
}

// Position, duration and flags keep their values, so a handle still held can go on reading them.
void TweenObject::ReleaseReferences() {
    targetAlive = nullptr;
    onStart = onPlay = onPause = onRewind = onUpdate = onStepComplete = onComplete = onKill = nullptr;
    sequenceParent = nullptr;
}

// Repeats the defaults of the header. A field added there has to be added here as well, or a
// reused tween starts with the value of its previous run.
void TweenObject::ResetForReuse() {
    ReleaseReferences();
    id = {};
    target = {};
    timeScale = 1.0f;
    autoKill = true;
    isRecyclable = false;
    isIndependentUpdate = false;
    loops = 1;
    loopType = LoopType::Restart;
    delay = 0.0f;
    isRelative = false;
    easeType = Ease::OutQuad;
    easeOvershootOrAmplitude = 1.70158f;
    easePeriod = 0.0f;
    active = true;
    isSequenced = false;
    creationLocked = false;
    startupDone = false;
    playedOnce = false;
    position = 0.0f;
    duration = 0.0f;
    completedLoops = 0;
    isPlaying = true;
    isComplete = false;
    elapsedDelay = 0.0f;
    delayComplete = true;
    isBackwards = false;
    markedForKilling = false;
    despawned = false;
    killedBySafeMode = false;
}

// The order matters: state first, then the value, then the callbacks, so that each callback from
// onUpdate on sees the tween where it has arrived.
bool TweenObject::DoGoto(TweenObject& t, float toPosition, int toCompletedLoops, UpdateMode updateMode) {
    if (!t.startupDone && !t.Startup()) return true;

    // The start callback (and the first play callback) fire once, on the first real update.
    if (!t.playedOnce && updateMode == UpdateMode::Update) {
        // Set before firing, so a callback that moves this tween again does not set off onStart a
        // second time.
        t.playedOnce = true;
        Fire(t, t.onStart);
        if (!t.active) return true;
        Fire(t, t.onPlay);
        if (!t.active) return true;
    }

    const float prevPosition = t.position;
    const int prevCompletedLoops = t.completedLoops;
    t.completedLoops = toCompletedLoops;
    // Taken before the position changes, so that onRewind fires on arrival at the start and not
    // for a tween already there.
    const bool wasRewinded = t.position <= 0 && prevCompletedLoops <= 0;
    const bool wasComplete = t.isComplete;
    if (t.loops != -1) t.isComplete = t.completedLoops == t.loops;

    // Loops finished by this move (a sequence replays each of them for its nested tweens).
    int newCompletedSteps = 0;
    if (updateMode == UpdateMode::Update) {
        if (t.isBackwards) {
            newCompletedSteps = t.completedLoops < prevCompletedLoops
                                    ? prevCompletedLoops - t.completedLoops
                                    : (toPosition <= 0 && !wasRewinded ? 1 : 0);
            // Leaving the completed state is not a finished loop: going back from 2 of 2 loops to
            // 1 counts one step, which this takes away.
            if (wasComplete) newCompletedSteps--;
        } else {
            newCompletedSteps =
                t.completedLoops > prevCompletedLoops ? t.completedLoops - prevCompletedLoops : 0;
        }
    } else if (t.tweenType == TweenType::Sequence) {
        newCompletedSteps = prevCompletedLoops - toCompletedLoops;
        if (newCompletedSteps < 0) newCompletedSteps = -newCompletedSteps;
    }

    // Position 0 after a finished loop reads as the loop's end.
    t.position = toPosition;
    if (t.position > t.duration) {
        t.position = t.duration;
    } else if (t.position <= 0) {
        // Both StepTween and Elapsed rely on this form: a step that lands exactly on the end of
        // loop 2 arrives as (0, 2) and is stored as (duration, 2).
        t.position = (t.completedLoops > 0 || t.isComplete) ? t.duration : 0.0f;
    }

    const bool wasPlaying = t.isPlaying;
    if (t.isPlaying) {
        if (!t.isBackwards) {
            t.isPlaying = !t.isComplete;
        } else {
            t.isPlaying = !(t.completedLoops == 0 && t.position <= 0);
        }
    }

    // Every second yoyo loop runs in reverse. Inside a loop an odd count means reverse: 1 done,
    // now in the second. At position == duration the current loop is already counted, so the test
    // flips: 2 done means the end of the second, reversed loop.
    const bool useInversePosition =
        t.loopType == LoopType::Yoyo &&
        (t.position < t.duration ? t.completedLoops % 2 != 0 : t.completedLoops % 2 == 0);

    // A tween that must die here fires none of the callbacks below.
    if (t.ApplyTween(prevPosition, prevCompletedLoops, newCompletedSteps, useInversePosition, updateMode))
        return true;

    if (updateMode != UpdateMode::IgnoreOnUpdate) Fire(t, t.onUpdate);
    if (t.position <= 0 && t.completedLoops <= 0 && !wasRewinded) Fire(t, t.onRewind);
    if (newCompletedSteps > 0 && updateMode == UpdateMode::Update && t.onStepComplete) {
        for (int i = 0; i < newCompletedSteps; ++i) Fire(t, t.onStepComplete);
    }
    if (t.isComplete && !wasComplete && updateMode != UpdateMode::IgnoreOnComplete) Fire(t, t.onComplete);
    // Stopping counts as a pause, except when the tween has completed and autoKill is about to
    // remove it.
    if (!t.isPlaying && wasPlaying && (!t.isComplete || !t.autoKill)) Fire(t, t.onPause);

    return t.autoKill && t.isComplete;
}

}  // namespace slg::platform
