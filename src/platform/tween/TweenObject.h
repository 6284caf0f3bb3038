// TweenObject: the state and the position logic every tween shares (tweeners and sequences).
// A tween's position runs 0..duration inside one loop; completedLoops counts whole loops. DoGoto moves a
// tween to a (position, completed loops) pair, applies the value and fires the callbacks for the move.
// Handles (Tween, Tweener, Sequence) point at these objects; the TweenManager owns the running ones.
#pragma once

#include <functional>
#include <limits>
#include <memory>

#include "platform/tween/TweenKey.h"
#include "platform/tween/TweenTypes.h"

namespace slg::platform {

class SequenceObject;

class TweenObject : public std::enable_shared_from_this<TweenObject> {
  public:
    explicit TweenObject(TweenType type) : tweenType(type) {}
    virtual ~TweenObject() = default;
    TweenObject(const TweenObject&) = delete;
    TweenObject& operator=(const TweenObject&) = delete;

    const TweenType tweenType;

    // --- settings -------------------------------------------------------------------------------
    TweenKey id;
    TweenKey target;
    // When set, tells whether the target object still exists; safe mode kills the tween once it does not.
    std::function<bool()> targetAlive;
    float timeScale = 1.0f;
    bool autoKill = true;
    bool isRecyclable = false;
    bool isIndependentUpdate = false;
    int loops = 1;  // -1: infinite
    LoopType loopType = LoopType::Restart;
    float delay = 0.0f;
    bool isRelative = false;
    Ease easeType = Ease::OutQuad;
    float easeOvershootOrAmplitude = 1.70158f;
    float easePeriod = 0.0f;

    TweenCallback onStart, onPlay, onPause, onRewind, onUpdate, onStepComplete, onComplete, onKill;

    // --- state ----------------------------------------------------------------------------------
    bool active = true;
    bool isSequenced = false;
    SequenceObject* sequenceParent = nullptr;
    bool creationLocked = false;  // once updated or nested, loops, delay and the like are fixed
    bool startupDone = false;
    bool playedOnce = false;
    float position = 0.0f;
    float duration = 0.0f;
    int completedLoops = 0;
    bool isPlaying = true;
    bool isComplete = false;
    float elapsedDelay = 0.0f;
    bool delayComplete = true;
    bool isBackwards = false;
    // Bookkeeping of the manager.
    bool markedForKilling = false;
    bool despawned = false;
    bool killedBySafeMode = false;

    float FullDuration() const {
        return loops > -1 ? duration * static_cast<float>(loops) : std::numeric_limits<float>::infinity();
    }
    // Seconds run (whole loops included when asked) and the fraction of the whole run.
    float Elapsed(bool includeLoops) const;
    float ElapsedPercentage(bool includeLoops) const;
    bool TargetIsGone() const { return targetAlive && !targetAlive(); }

    // Reads start values and prepares the run; false when the tween cannot run (it is then killed).
    virtual bool Startup() = 0;
    // Advances the delay to elapsed seconds; returns the time left over once the delay is complete.
    float UpdateDelay(float elapsed);
    // Applies the value for the current position; true when the tween must be killed (target gone).
    virtual bool ApplyTween(float prevPosition, int prevCompletedLoops, int newCompletedSteps,
                            bool useInversePosition, UpdateMode updateMode) = 0;
    // Drops everything the tween holds from outside (callbacks, getters, nested tweens) once it is dead.
    virtual void ReleaseReferences();
    // Back to a freshly made tween, for reuse from the pool.
    virtual void ResetForReuse();

    // Moves t to the position; true when t must be killed afterwards.
    static bool DoGoto(TweenObject& t, float toPosition, int toCompletedLoops, UpdateMode updateMode);
    // Runs a callback of t; in safe mode an exception from it is logged instead of thrown.
    static void Fire(const TweenObject& t, const TweenCallback& callback);
};

}  // namespace slg::platform
