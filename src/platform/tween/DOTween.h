// DOTween: the tweening library's front door — making tweens and sequences, the global settings
// (safe mode, default ease, capacity, logging) and operations on every tween with an id or target.
// Main thread only. The frame loop steps the tweens through TweenManager::Update.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/tween/PathTweener.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweener.h"
#include "platform/tween/TweenerObject.h"

namespace slg::platform {

// Returned by DOTween::Init so the capacity can be chained onto it.
struct DOTweenInit {
    DOTweenInit& SetCapacity(int tweenersCapacity, int sequencesCapacity);
};

class DOTween {
  public:
    static constexpr int kDefaultMaxTweeners = 200;
    static constexpr int kDefaultMaxSequences = 50;

    // --- settings -------------------------------------------------------------------------------
    // A tween whose target is gone, or whose getter, setter or callback throws, is stopped (and the
    // error logged) instead of the error reaching the frame.
    inline static bool useSafeMode = true;
    inline static LogBehaviour logBehaviour = LogBehaviour::Default;
    // Multiplies every tween's time.
    inline static float timeScale = 1.0f;
    inline static Ease defaultEaseType = Ease::OutQuad;
    inline static float defaultEaseOvershootOrAmplitude = 1.70158f;
    inline static float defaultEasePeriod = 0.0f;
    inline static bool defaultAutoKill = true;
    inline static bool defaultAutoPlay = true;
    inline static bool defaultRecyclable = false;
    inline static LoopType defaultLoopType = LoopType::Restart;

    // Applies the three settings (every call does) and returns the capacity chain.
    static DOTweenInit Init(bool recycleAllByDefault = false, bool useSafeMode = true,
                            LogBehaviour logBehaviour = LogBehaviour::Default);
    // Room for this many tweeners and sequences at once; more still run, the capacity then grows by
    // itself with a warning. Never fails.
    static void SetTweensCapacity(int tweenersCapacity, int sequencesCapacity);
    static int TweenersCapacity() { return TweenManager::MaxTweeners(); }
    static int SequencesCapacity() { return TweenManager::MaxSequences(); }

    // --- making tweens --------------------------------------------------------------------------
    // Tweens a value of type T (float, int, Vector2, Vector3, Vector4, Color) from what the getter
    // returns when the tween starts to endValue over duration seconds. Throws std::invalid_argument
    // for an empty getter or setter.
    template <TweenValue T>
    static Tweener To(std::type_identity_t<std::function<T()>> getter,
                      std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
        if (!getter || !setter) throw std::invalid_argument("DOTween::To needs a getter and a setter");
        auto t = NewTweener<TweenerObject<T>>(duration);
        t->getter = std::move(getter);
        t->setter = std::move(setter);
        t->endValue = endValue;
        return Tweener(std::move(t));
    }
    // Tweens only a colour's alpha.
    static Tweener ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                           float duration);
    // Tweens one component of a vector.
    static Tweener ToAxis(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                          float endValue, float duration, AxisConstraint axis = AxisConstraint::X);
    // A punch: a blow in direction that swings back and forth vibrato times a second, each swing
    // elasticity (0..1) times the last, and comes to rest exactly where it started.
    static Tweener Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                         Vector3 direction, float duration, int vibrato = 10, float elasticity = 1.0f);
    // A shake of strength units, vibrato moves a second at angles randomness degrees apart (0..180),
    // fading out when asked; ends exactly where it started.
    static Tweener Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                         float strength = 3.0f, int vibrato = 10, float randomness = 90.0f,
                         bool ignoreZAxis = true, bool fadeOut = true);
    // numJumps hops of jumpPower height that land on endValue after duration seconds.
    static platform::Sequence Jump(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                   Vector3 endValue, float jumpPower, int numJumps, float duration,
                                   bool snapping = false);
    static platform::Sequence Sequence();
    // Seeds the random source of shakes (tests make shakes repeatable with it).
    static void SetRandomSeed(uint32_t seed);

    // --- operations on running tweens (root tweens whose id or target equals the key) -----------
    // Each returns how many tweens it affected.
    static int Kill(const TweenKey& targetOrId, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const TweenKey& targetOrId, bool withCallbacks = false);
    static int CompleteAll(bool withCallbacks = false);
    static int Pause(const TweenKey& targetOrId);
    static int PauseAll();
    static int Play(const TweenKey& targetOrId);
    static int PlayAll();
    static int Restart(const TweenKey& targetOrId, bool includeDelay = true);
    static int RestartAll(bool includeDelay = true);
    static int Rewind(const TweenKey& targetOrId, bool includeDelay = true);
    static int RewindAll(bool includeDelay = true);
    static int TogglePause(const TweenKey& targetOrId);
    static bool IsTweening(const TweenKey& targetOrId, bool alsoCheckIfIsPlaying = false);
    static int TotalActiveTweens();
    static int TotalPlayingTweens();
    static std::vector<Tween> TweensById(const TweenKey& id, bool playingOnly = false);
    static std::vector<Tween> TweensByTarget(const TweenKey& target, bool playingOnly = false);
    static std::vector<Tween> PlayingTweens();
    static std::vector<Tween> PausedTweens();

    // Kills every tween (kill callbacks fire), empties the pools and restores the default capacity;
    // destroy also restores every setting above to its default.
    static void Clear(bool destroy = false);
    // Empties the pools of reusable tweens.
    static void ClearCachedTweens();
    // How many tweens safe mode has stopped since the last Clear.
    static int SafeModeCaptures() { return TweenManager::SafeModeCaptures(); }

    // A constant-speed tween along the waypoints from the value at start (see PathTweener). A
    // duration below 0 or an empty path makes no tween (a none handle) and logs a warning.
    static Tweener Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                        std::vector<Vector3> waypoints, float duration, PathType pathType = PathType::Linear,
                        PathMode pathMode = PathMode::Full3D, int resolution = 10);

  private:
    template <typename T>
    static std::shared_ptr<T> NewTweener(float duration) {
        auto t = TweenManager::Spawn<T>();
        ApplyTweenerDefaults(*t, duration);
        return t;
    }
    static void ApplyTweenerDefaults(TweenObject& t, float duration);
    static Tweener NewPathTweener(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                  std::vector<Vector3> points, std::vector<float> durations, float duration,
                                  Ease legEase);
};

}  // namespace slg::platform
