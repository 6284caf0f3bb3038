// WalkTo: the pointer's ground point and the release.
#include "mapunits/WalkTo.h"

#include "platform/physics/Physics.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Input.h"
#include "platform/ui/events/EventSystem.h"

namespace slg {

// Turns a press and release into one move order. While the button is held, Update keeps the latest
// accepted floor point in pos; the first frame without the button calls DoPlace once and clears
// isDragging.
void WalkTo::DoPlace() {
    if (Team* t = team.get()) t->MoveTo(pos);
}

void WalkTo::Update() {
    if (platform::Input::GetMouseButton(0)) {
        platform::Camera* camera = platform::Camera::main();
        if (!camera) return;
        platform::RaycastHit hit;
        // A frame that misses the floor or lies over the UI returns early and keeps the last
        // accepted point, which the release then uses.
        if (!platform::Physics::Raycast(camera->ScreenPointToRay(platform::Input::mousePosition()), hit,
                                        kRayLength, kFloorMask))
            return;
        platform::EventSystem* events = platform::EventSystem::current();
        if (events && events->IsPointerOverGameObject()) return;
        pos = hit.point;
        isDragging = true;
        return;
    }
    // A press that had no accepted point sends no order on release.
    if (!isDragging) return;
    DoPlace();
    isDragging = false;
}

void RegisterWalkTo() {
    platform::Reflect::Class<WalkTo>("WalkTo")
        .Base<platform::MonoBehaviour>()
        .Field("team", &WalkTo::team)
        .Field("isDragging", &WalkTo::isDragging, false)
        .Field("pos", &WalkTo::pos, false)
        .Method("DoPlace", &WalkTo::DoPlace);
}

}  // namespace slg
