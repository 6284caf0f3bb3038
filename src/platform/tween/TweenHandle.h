// TweenHandle<Self>: what game code holds of a tween — a shared handle with the chainable settings,
// the controls and the queries every tween has. A default handle is none; a killed tween's handle stays
// valid and reads as inactive. Settings and controls on a none or killed handle do nothing.
// Self is the concrete handle (Tween, Tweener, Sequence) so chains keep their type.
#pragma once

#include <functional>
#include <memory>

#include "platform/tween/TweenKey.h"
#include "platform/tween/TweenObject.h"
#include "platform/tween/TweenTypes.h"

namespace slg::platform {

template <typename Self>
class TweenHandle {
  public:
    TweenHandle() = default;

    explicit operator bool() const { return object_ != nullptr; }
    const std::shared_ptr<TweenObject>& shared() const { return object_; }
    TweenObject* object() const { return object_.get(); }
    bool operator==(const TweenHandle& other) const { return object_ == other.object_; }

    // --- settings (chainable) -------------------------------------------------------------------
    Self& SetId(TweenKey id);
    // The object the tween animates; alive, when given, tells whether it still exists (safe mode).
    Self& SetTarget(TweenKey target, std::function<bool()> alive = {});
    Self& SetEase(Ease ease);
    Self& SetEase(Ease ease, float overshoot);
    Self& SetEase(Ease ease, float amplitude, float period);
    // loops: -1 for infinite. Only before the tween starts.
    Self& SetLoops(int loops);
    Self& SetLoops(int loops, LoopType loopType);
    // Seconds before the start (a sequence gets them as an interval in front). Only before it starts.
    Self& SetDelay(float delay);
    // End values count from the start value. Only before it starts.
    Self& SetRelative(bool isRelative = true);
    Self& SetAutoKill(bool autoKill = true);
    Self& SetRecyclable(bool recyclable = true);
    // true: runs on unscaled time, unaffected by the game's time scale.
    Self& SetUpdate(bool isIndependentUpdate);
    Self& SetTimeScale(float timeScale);

    Self& OnStart(TweenCallback callback);
    Self& OnPlay(TweenCallback callback);
    Self& OnPause(TweenCallback callback);
    Self& OnRewind(TweenCallback callback);
    Self& OnUpdate(TweenCallback callback);
    Self& OnStepComplete(TweenCallback callback);
    Self& OnComplete(TweenCallback callback);
    Self& OnKill(TweenCallback callback);

    // --- controls (not on tweens nested in a sequence) ------------------------------------------
    void Play();
    void Pause();
    void TogglePause();
    void PlayForward();
    void PlayBackwards();
    void Flip();
    void Restart(bool includeDelay = true, float changeDelayTo = -1.0f);
    void Rewind(bool includeDelay = true);
    // Jumps to the end (not for infinite loops); kills it when auto-kill is on.
    void Complete(bool withCallbacks = false);
    void Kill(bool complete = false);
    // Sends the tween to a time (seconds, loops included); kills it when that completes an auto-kill tween.
    void Goto(float to, bool andPlay = false);
    void GotoWithCallbacks(float to, bool andPlay = false);
    // Reads the start values now instead of on the first update.
    void ForceInit();

    // --- queries --------------------------------------------------------------------------------
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    bool IsInitialized() const;
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;
    float ElapsedDelay() const;
    float TimeScale() const;
    TweenKey Id() const;
    TweenKey Target() const;

  protected:
    explicit TweenHandle(std::shared_ptr<TweenObject> object) : object_(std::move(object)) {}
    Self& self() { return static_cast<Self&>(*this); }
    // Live, for settings.
    TweenObject* Live() const;
    // Live and not yet started, for settings that shape the run.
    TweenObject* Unlocked() const;
    // Live and driven by the manager, for controls.
    TweenObject* Controllable(const char* operation) const;

    std::shared_ptr<TweenObject> object_;
};

}  // namespace slg::platform
