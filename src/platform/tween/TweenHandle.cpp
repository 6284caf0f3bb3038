// TweenHandle: settings, controls and queries, for the three handle kinds.
#include "platform/tween/TweenHandle.h"

#include "platform/tween/DOTween.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweener.h"

namespace slg::platform {

// Puts three gates between a handle and the tween object it shares. Settings pass through Live, or
// through Unlocked when they shape the run, and write straight into the object's fields; a refused
// call still returns the handle, so a chain carries on. Controls pass through Controllable and,
// apart from Flip, hand the object to TweenManager. Queries skip the gates and read the object
// directly, so they still answer for a killed tween, because the handle's shared pointer keeps the
// object in memory.
template <typename Self>
TweenObject* TweenHandle<Self>::Live() const {
    if (!object_) {
        TweenManager::LogVerbose("a setting was applied to a none tween handle");
        return nullptr;
    }
    if (!object_->active) {
        TweenManager::LogVerbose("a setting was applied to a tween that has been killed");
        return nullptr;
    }
    return object_.get();
}

// Adds the creation lock to Live's checks. A none or killed handle has been logged by Live
// already; a locked tween is refused without a log line, so a late SetLoops or SetDelay just has
// no effect.
template <typename Self>
TweenObject* TweenHandle<Self>::Unlocked() const {
    TweenObject* t = Live();
    return t && !t->creationLocked ? t : nullptr;
}

template <typename Self>
TweenObject* TweenHandle<Self>::Controllable(const char* operation) const {
    if (!object_ || !object_->active) {
        TweenManager::LogVerbose(std::string(operation) + " on a none or killed tween");
        return nullptr;
    }
    // A nested tween gets its position from its sequence, so moving it from outside would put the
    // two out of step. This case logs a warning, where a none or killed handle gets only a verbose
    // line.
    if (object_->isSequenced) {
        TweenManager::LogWarning(std::string(operation) +
                                 ": this tween was added to a Sequence and can't be controlled directly");
        return nullptr;
    }
    return object_.get();
}

// --- settings ------------------------------------------------------------------------------------

template <typename Self>
Self& TweenHandle<Self>::SetId(TweenKey id) {
    if (TweenObject* t = Live()) t->id = std::move(id);
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetTarget(TweenKey target, std::function<bool()> alive) {
    // Both fields are replaced together. Leaving out alive stores an empty function, which clears
    // the check that belonged to the previous target.
    if (TweenObject* t = Live()) {
        t->target = std::move(target);
        t->targetAlive = std::move(alive);
    }
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetEase(Ease ease) {
    // Unset is resolved here, at the call, so a later change of DOTween::defaultEaseType does not
    // reach this tween.
    if (TweenObject* t = Live()) t->easeType = ease == Ease::Unset ? DOTween::defaultEaseType : ease;
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetEase(Ease ease, float overshoot) {
    if (TweenObject* t = Live()) {
        t->easeType = ease == Ease::Unset ? DOTween::defaultEaseType : ease;
        // Overshoot and amplitude share one field, so this call and the amplitude overload
        // overwrite each other's value. The period keeps what it had.
        t->easeOvershootOrAmplitude = overshoot;
    }
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetEase(Ease ease, float amplitude, float period) {
    if (TweenObject* t = Live()) {
        t->easeType = ease == Ease::Unset ? DOTween::defaultEaseType : ease;
        t->easeOvershootOrAmplitude = amplitude;
        t->easePeriod = period;
    }
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetLoops(int loops) {
    // Keeps loops at -1 or at 1 and above: -5 becomes -1 (infinite), 0 becomes 1 (a single run), 3
    // stays 3.
    if (TweenObject* t = Unlocked()) t->loops = loops < -1 ? -1 : (loops == 0 ? 1 : loops);
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetLoops(int loops, LoopType loopType) {
    if (TweenObject* t = Unlocked()) {
        t->loops = loops < -1 ? -1 : (loops == 0 ? 1 : loops);
        t->loopType = loopType;
    }
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetDelay(float delay) {
    if (TweenObject* t = Unlocked()) {
        // The type tag must be checked before the cast, since only a SequenceObject has
        // PrependInterval. On this path the delay field is not written here, so the wait becomes
        // part of the sequence's timeline.
        if (t->tweenType == TweenType::Sequence) {
            static_cast<SequenceObject*>(t)->PrependInterval(delay);
        } else {
            t->delay = delay;
            // A delay of 0 or less counts as already waited out; 0.5 leaves delayComplete false,
            // so there is still a wait to run.
            t->delayComplete = delay <= 0;
        }
    }
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetRelative(bool isRelative) {
    TweenObject* t = Unlocked();
    if (!t) return self();
    // A tweener with isFrom set keeps the isRelative it already has. The tag test comes first
    // because a sequence is not a TweenerBase and the cast would be invalid for it.
    if (t->tweenType == TweenType::Tweener && static_cast<TweenerBase*>(t)->isFrom) return self();
    t->isRelative = isRelative;
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetAutoKill(bool autoKill) {
    if (TweenObject* t = Unlocked()) t->autoKill = autoKill;
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetRecyclable(bool recyclable) {
    if (TweenObject* t = Live()) t->isRecyclable = recyclable;
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetUpdate(bool isIndependentUpdate) {
    if (TweenObject* t = Live()) t->isIndependentUpdate = isIndependentUpdate;
    return self();
}

template <typename Self>
Self& TweenHandle<Self>::SetTimeScale(float timeScale) {
    if (TweenObject* t = Live()) t->timeScale = timeScale;
    return self();
}

// Generates one setter per callback field. Each goes through Live, so a callback can be changed
// mid-run; a new one replaces the old rather than adding to it, and an empty one clears it.
#define SLG_TWEEN_CALLBACK_SETTER(Name, field)                       \
    template <typename Self>                                         \
    Self& TweenHandle<Self>::Name(TweenCallback callback) {          \
        if (TweenObject* t = Live()) t->field = std::move(callback); \
        return self();                                               \
    }
SLG_TWEEN_CALLBACK_SETTER(OnStart, onStart)
SLG_TWEEN_CALLBACK_SETTER(OnPlay, onPlay)
SLG_TWEEN_CALLBACK_SETTER(OnPause, onPause)
SLG_TWEEN_CALLBACK_SETTER(OnRewind, onRewind)
SLG_TWEEN_CALLBACK_SETTER(OnUpdate, onUpdate)
SLG_TWEEN_CALLBACK_SETTER(OnStepComplete, onStepComplete)
SLG_TWEEN_CALLBACK_SETTER(OnComplete, onComplete)
SLG_TWEEN_CALLBACK_SETTER(OnKill, onKill)
#undef SLG_TWEEN_CALLBACK_SETTER

// --- controls ------------------------------------------------------------------------------------

template <typename Self>
void TweenHandle<Self>::Play() {
    if (TweenObject* t = Controllable("Play")) TweenManager::Play(*t);
}

template <typename Self>
void TweenHandle<Self>::Pause() {
    if (TweenObject* t = Controllable("Pause")) TweenManager::Pause(*t);
}

template <typename Self>
void TweenHandle<Self>::TogglePause() {
    if (TweenObject* t = Controllable("TogglePause")) {
        if (t->isPlaying) {
            TweenManager::Pause(*t);
        } else {
            TweenManager::Play(*t);
        }
    }
}

template <typename Self>
void TweenHandle<Self>::PlayForward() {
    if (TweenObject* t = Controllable("PlayForward")) TweenManager::PlayForward(*t);
}

template <typename Self>
void TweenHandle<Self>::PlayBackwards() {
    if (TweenObject* t = Controllable("PlayBackwards")) TweenManager::PlayBackwards(*t);
}

template <typename Self>
void TweenHandle<Self>::Flip() {
    // Only the direction flag changes: a paused tween stays paused, as isPlaying is not touched.
    if (TweenObject* t = Controllable("Flip")) t->isBackwards = !t->isBackwards;
}

template <typename Self>
void TweenHandle<Self>::Restart(bool includeDelay, float changeDelayTo) {
    if (TweenObject* t = Controllable("Restart")) TweenManager::Restart(*t, includeDelay, changeDelayTo);
}

template <typename Self>
void TweenHandle<Self>::Rewind(bool includeDelay) {
    if (TweenObject* t = Controllable("Rewind")) TweenManager::Rewind(*t, includeDelay);
}

template <typename Self>
void TweenHandle<Self>::Complete(bool withCallbacks) {
    if (TweenObject* t = Controllable("Complete")) TweenManager::Complete(*t, withCallbacks);
}

template <typename Self>
void TweenHandle<Self>::Kill(bool complete) {
    if (TweenObject* t = Controllable("Kill")) TweenManager::Kill(*t, complete);
}

template <typename Self>
void TweenHandle<Self>::Goto(float to, bool andPlay) {
    // The last argument is the one difference from GotoWithCallbacks, which passes true.
    if (TweenObject* t = Controllable("Goto")) TweenManager::GotoAndKillIfDone(*t, to, andPlay, false);
}

template <typename Self>
void TweenHandle<Self>::GotoWithCallbacks(float to, bool andPlay) {
    if (TweenObject* t = Controllable("GotoWithCallbacks"))
        TweenManager::GotoAndKillIfDone(*t, to, andPlay, true);
}

template <typename Self>
void TweenHandle<Self>::ForceInit() {
    if (TweenObject* t = Controllable("ForceInit")) TweenManager::ForceInit(*t, false);
}

// --- queries -------------------------------------------------------------------------------------

template <typename Self>
bool TweenHandle<Self>::IsActive() const {
    return object_ && object_->active;
}

template <typename Self>
bool TweenHandle<Self>::IsPlaying() const {
    // Goes through IsActive so that a killed tween reads as not playing even if its flag is still
    // set.
    return IsActive() && object_->isPlaying;
}

template <typename Self>
bool TweenHandle<Self>::IsComplete() const {
    // Not tied to IsActive: this reports the flag as it stands, killed or not.
    return object_ && object_->isComplete;
}

template <typename Self>
bool TweenHandle<Self>::IsBackwards() const {
    return object_ && object_->isBackwards;
}

template <typename Self>
bool TweenHandle<Self>::IsInitialized() const {
    return object_ && object_->startupDone;
}

template <typename Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
    if (!object_) return 0.0f;
    return includeLoops ? object_->FullDuration() : object_->duration;
}

template <typename Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
    return object_ ? object_->Elapsed(includeLoops) : 0.0f;
}

template <typename Self>
float TweenHandle<Self>::ElapsedPercentage(bool includeLoops) const {
    return object_ ? object_->ElapsedPercentage(includeLoops) : 0.0f;
}

template <typename Self>
int TweenHandle<Self>::CompletedLoops() const {
    return object_ ? object_->completedLoops : 0;
}

template <typename Self>
int TweenHandle<Self>::Loops() const {
    // 0 means a none handle here, since SetLoops turns 0 into 1 before storing it.
    return object_ ? object_->loops : 0;
}

template <typename Self>
float TweenHandle<Self>::Delay() const {
    return object_ ? object_->delay : 0.0f;
}

template <typename Self>
float TweenHandle<Self>::ElapsedDelay() const {
    return object_ ? object_->elapsedDelay : 0.0f;
}

template <typename Self>
float TweenHandle<Self>::TimeScale() const {
    // A none handle and a tween with a time scale of 0 both give 0; test the handle itself to tell
    // them apart.
    return object_ ? object_->timeScale : 0.0f;
}

template <typename Self>
TweenKey TweenHandle<Self>::Id() const {
    return object_ ? object_->id : TweenKey();
}

template <typename Self>
TweenKey TweenHandle<Self>::Target() const {
    return object_ ? object_->target : TweenKey();
}

// The member bodies are in this .cpp, so other units can link only to the kinds instantiated here;
// a new handle kind needs its own line. Each Self must be a complete type at this point, because
// self() casts down to it, which is why the three handle headers are included above.
template class TweenHandle<Tween>;
template class TweenHandle<Tweener>;
template class TweenHandle<Sequence>;

}  // namespace slg::platform
