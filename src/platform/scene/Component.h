// Component: a part attached to a scene object. The engine calls its life callbacks:
//   Awake       once, when its object is first active in the hierarchy (even if disabled);
//   OnEnable    each time it becomes enabled and active in the hierarchy;
//   Start       once, just before its first Update;
//   Update, LateUpdate   every frame while enabled and active;
//   OnDisable   when it stops being enabled and active (also just before destruction);
//   OnDestroy   when destroyed, if Awake ran;
//   OnApplicationPause(bool), OnApplicationFocus(bool), OnApplicationQuit   fanned out by the engine.
// A callback that throws is logged as an exception and the frame goes on with the next component.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace slg::platform {

class SceneObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    SceneObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Enabled (always, for components without an enabled flag) and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // The component's own enabled flag; plain components are always enabled.
    virtual bool enabledSelf() const { return true; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Engine hooks for subclasses that own per-component work (timed calls, coroutines).
    virtual void OnHierarchyDeactivated() {}
    virtual void OnBeforeDestroy() {}
    // Components of the engine itself (transforms) stay out of the per-frame lists.
    virtual bool ReceivesFrameCallbacks() const { return true; }

private:
    friend class Lifecycle;
    friend class SceneObject;
    SceneObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool enabledInHierarchy_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool destroyed_ = false;           // OnDestroy ran; memory goes right after
};

}  // namespace slg::platform

// The member templates are defined at the end of SceneObject.h, once both classes are complete.
#include "platform/scene/SceneObject.h"
