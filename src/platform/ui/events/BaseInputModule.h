// BaseInputModule: turns input into UI events for the event system on its object.
#pragma once

#include <vector>

#include "platform/ui/UIBehaviour.h"
#include "platform/ui/events/RaycastResult.h"

namespace slg::platform {

class EventSystem;
class PointerEventData;
class SceneObject;

class BaseInputModule : public UIBehaviour {
public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    EventSystem* eventSystem() const;
    virtual bool IsModuleSupported() const { return true; }
    virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    // Called every frame while this module is in charge (and only then).
    virtual void UpdateModule() {}
    virtual void Process() = 0;
    virtual bool IsPointerOverGameObject(int /*pointerId*/) const { return false; }

    // The first result that hit an object.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    // The nearest object that is an ancestor of (or is) both, nullptr when none is.
    static SceneObject* FindCommonRoot(SceneObject* a, SceneObject* b);

protected:
    // Pointer exits for the objects left and enters for those newly under the pointer, up to their common
    // ancestor.
    void HandlePointerExitAndEnter(PointerEventData& eventData, SceneObject* newEnterTarget);
};

}  // namespace slg::platform
