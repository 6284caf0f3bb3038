// Lifecycle: drives the component life callbacks. It knows the rules (who gets Awake, OnEnable, Start,
// OnDisable, OnDestroy, and when) and keeps the creation-ordered list of components that receive frame
// callbacks. Callback exceptions are logged as exceptions and do not stop the caller's loop.
//
// Changes made from inside callbacks are safe: loops run over Ref snapshots, so an object destroyed
// mid-loop simply reads as none and is skipped.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace slg::platform {

class Component;
class SceneObject;
class Scene;

class Lifecycle {
public:
    // The effective-active state of every object of a subtree, taken before a change.
    struct Snapshot {
        std::vector<std::pair<Ref<SceneObject>, bool>> objects;
    };
    static Snapshot TakeSnapshot(SceneObject* root);
    // Runs Awake/OnEnable for objects that became active and OnDisable for those that stopped.
    static void ApplyTransitions(const Snapshot& before);

    // A component was attached: wakes it when its object is active.
    static void OnAttached(Component* component);
    // A behaviour's enabled flag changed.
    static void OnEnabledChanged(Component* component);

    // Frame callbacks; each checks the component is still enabled and active.
    static bool NeedsStart(const Component* component);
    static void CallStart(Component* component);
    static void CallUpdate(Component* component);
    static void CallLateUpdate(Component* component);
    static void CallApplicationPause(Component* component, bool paused);
    static void CallApplicationFocus(Component* component, bool focused);
    static void CallApplicationQuit(Component* component);

    // Components with frame callbacks, in creation order (may hold destroyed entries until compacted).
    static const std::vector<Ref<Component>>& FrameComponents();
    static void CompactFrameComponents();

    // Destruction right now: OnDisable, then OnDestroy, then the memory.
    static void DestroyObjectNow(SceneObject* object);
    static void DestroyComponentNow(Component* component);

    // Sets the scene of a whole subtree (no callbacks; callers apply transitions).
    static void SetSceneOfSubtree(SceneObject* root, Scene* scene);
    // Places a detached tree at the end of a scene's roots and wakes what became active.
    static void PlaceInScene(SceneObject* root, Scene& scene);

private:
    static void Activate(Component* component);
    static void Deactivate(Component* component);
};

}  // namespace slg::platform
