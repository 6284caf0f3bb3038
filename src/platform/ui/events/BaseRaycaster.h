// BaseRaycaster: a component that finds what lies under a pointer for the event system. Enabled ray
// casters take part in every event-system ray cast.
#pragma once

#include <climits>
#include <vector>

#include "platform/ui/UIBehaviour.h"
#include "platform/ui/events/RaycastResult.h"

namespace slg::platform {

class Camera;
class PointerEventData;

class BaseRaycaster : public UIBehaviour {
public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    ~BaseRaycaster() override;

    virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    virtual Camera* eventCamera() const = 0;
    // Results of a higher priority sort first when modules differ (overlay canvases use their order).
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }
    // The topmost ray caster above (or at) this one; results of one root compare by depth.
    BaseRaycaster* rootRaycaster() const;

    static const std::vector<BaseRaycaster*>& allRaycasters();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Unregister();
    bool registered_ = false;
};

}  // namespace slg::platform
