// TweenManager: runs the tweens. The frame loop calls Update once per frame with the scaled and the
// unscaled frame time; everything else here serves the handles and the DOTween facade.
//
// Invariants:
// - `active` holds the root tweens in creation order; nested tweens belong to their sequence only.
// - While Update walks the list nothing is removed from it: kills mark the tween and the walk
//   despawns the marked ones when it ends, so callbacks may kill or create tweens at will.
// - A despawned tween lets go of its callbacks and getters once the outermost library call returns,
//   never while one of its own callbacks may still be running.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/tween/TweenObject.h"

namespace slg::platform {

class TweenManager {
  public:
    // Steps every playing root tween: scaledDelta for normal tweens, unscaledDelta for those set to
    // independent update (both multiplied by DOTween::timeScale and each tween's own time scale).
    static void Update(float scaledDelta, float unscaledDelta);

    // --- used by the facade and the handles -----------------------------------------------------
    // A new tween from the pool (when recycling) or freshly made, registered as running.
    template <typename T>
    static std::shared_ptr<T> Spawn() {
        std::shared_ptr<T> tween;
        if (auto reused = TakeFromPool(typeid(T))) {
            tween = std::static_pointer_cast<T>(reused);
        } else {
            tween = std::make_shared<T>();
        }
        Register(tween);
        return tween;
    }

    // Nested tweens leave the root list; their sequence drives them.
    static void Adopt(TweenObject& nested);

    static bool Complete(TweenObject& t, bool withCallbacks);
    static bool Goto(TweenObject& t, float to, bool andPlay, UpdateMode updateMode);
    static void GotoAndKillIfDone(TweenObject& t, float to, bool andPlay, bool withCallbacks);
    static bool Play(TweenObject& t);
    static bool Pause(TweenObject& t);
    static bool PlayBackwards(TweenObject& t);
    static bool PlayForward(TweenObject& t);
    static bool Restart(TweenObject& t, bool includeDelay, float changeDelayTo);
    static bool Rewind(TweenObject& t, bool includeDelay);
    static void Kill(TweenObject& t, bool complete);
    static void ForceInit(TweenObject& t, bool isSequenced);
    // Kills t right away (outside the update walk) or marks it for the end of the walk.
    static void KillNow(TweenObject& t);
    // Removes t from play and fires its kill callback (unless safe mode killed it), nested tweens too.
    static void Despawn(TweenObject& t, bool modifyActiveLists);

    // Root tweens whose id or target equals key (all of them when key is none), in creation order.
    static std::vector<std::shared_ptr<TweenObject>> Matching(const TweenKey& key);
    static std::vector<std::shared_ptr<TweenObject>> ActiveRoots();

    static void KillAll(bool complete);
    // Kills everything without completing, empties the pools and restores the default capacity.
    static void PurgeAll();
    static void ClearPools();
    static size_t PooledTweens();

    static void SetCapacities(int tweeners, int sequences);
    static int MaxTweeners();
    static int MaxSequences();
    static int LiveTweeners();
    static int LiveSequences();

    static bool IsUpdateLoop();
    static bool SafeMode();
    // Records that safe mode stopped t; logs the first time. Always returns true (kill it).
    static bool SafeModeKill(TweenObject& t, const std::string& reason);
    static int SafeModeCaptures();
    static void InvokeCallback(const TweenObject& t, const TweenCallback& callback);

    // Warnings and verbose notes honour DOTween::logBehaviour.
    static void LogWarning(const std::string& message);
    static void LogVerbose(const std::string& message);

  private:
    class OperationScope;
    static std::shared_ptr<TweenObject> TakeFromPool(std::type_index type);
    static void Register(std::shared_ptr<TweenObject> tween);
    static void MarkForKilling(TweenObject& t);
    static void StepTween(TweenObject& t, float deltaTime, float independentTime);
    static void FinishUpdateLoop();
    static void HookIntoFrameLoop();
    static void ReleaseDespawned();
};

}  // namespace slg::platform
