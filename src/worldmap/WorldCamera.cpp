// WorldCamera: wheel zoom and drag pan.
#include "worldmap/WorldCamera.h"

#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Input.h"
#include "platform/scene/Transform.h"
#include "platform/ui/events/EventSystem.h"

namespace slg {

using platform::Input;
using platform::Vector3;

// Moves the camera each frame by mouse input, zoom first, so that Pan starts from the position
// Zoom has just set. Zoom follows the view direction, while Pan changes x and z only.
void WorldCamera::Update() {
    Zoom();
    Pan();
}

void WorldCamera::Zoom() {
    const float axis = Input::GetAxis("Mouse ScrollWheel");
    if (axis == 0.0f) return;
    const float s = axis * platform::Time::deltaTime() * view_value;
    platform::Transform* t = transform();
    Vector3 p = t->position();
    // Counts the whole step as descent, the steepest case, so zooming in cannot pass the floor. At
    // height 2.5 a step of 1 would give 1.5, so the height becomes 2 and x and z stay.
    if (s > 0.0f && p.y - s < kMinHeight) {
        p.y = kMinHeight;
        t->SetPosition(p);
        return;
    }
    t->SetPosition(p + t->forward() * s);
}

void WorldCamera::Pan() {
    if (Input::GetMouseButtonDown(0)) {
        const platform::EventSystem* events = platform::EventSystem::current();
        // Decided at the press and kept for the whole drag. Without an event system the press
        // counts as off the UI.
        moving = !(events && events->IsPointerOverGameObject());
    }
    if (!Input::GetMouseButton(0) || !moving) return;
    platform::Transform* t = transform();
    const Vector3 p = t->position();
    const Vector3 target(p.x - Input::GetAxis("Mouse X") * move_speed, p.y,
                         p.z - Input::GetAxis("Mouse Y") * move_speed);
    // Caps the step by frame time: at most 1 unit in a 0.05 second frame.
    t->SetPosition(Vector3::MoveTowards(p, target, kPanSpeedLimit * platform::Time::deltaTime()));
}

void RegisterWorldCamera() {
    platform::Reflect::Class<WorldCamera>("WorldCamera")
        .Base<platform::MonoBehaviour>()
        .Field("view_value", &WorldCamera::view_value)
        .Field("move_speed", &WorldCamera::move_speed)
        .Field("moving", &WorldCamera::moving);
}

}  // namespace slg
