// DragObject: floor hits under the pointer.
#include "mapunits/DragObject.h"

#include "platform/base/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg {

void DragObject::Start() {
    platform::Log::Info("create drag object ....");
}

// Releasing the pointer clears isDragging before anything else. While it is held, a missing camera
// or floor hit just returns, so the object stays where it was and isDragging keeps its previous
// value.
void DragObject::Update() {
    if (!platform::Input::GetMouseButton(0)) {
        isDragging = false;
        return;
    }
    platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    platform::RaycastHit hit;
    // The mask 2048 is 1 << 11, which selects layer 11 alone.
    if (!platform::Physics::Raycast(camera->ScreenPointToRay(platform::Input::mousePosition()), hit,
                                    kRayLength, kFloorMask))
        return;
    const platform::Collider* floor = hit.collider.get();
    // The layer isn't enough: the object hit must carry the tag too, otherwise this frame changes
    // nothing.
    if (!floor || floor->gameObject()->tag() != "Floor") return;
    isDragging = true;
    point = hit.point;
    // The hit's height is replaced. A hit at (2, 0.4, 5) puts the object at (2, 1.3, 5), while
    // point keeps the 0.4.
    transform()->SetPosition(platform::Vector3(hit.point.x, kCarryHeight, hit.point.z));
}

void RegisterDragObject() {
    platform::Reflect::Class<DragObject>("DragObject")
        .Base<platform::MonoBehaviour>()
        .Field("isDragging", &DragObject::isDragging, false)
        .Field("point", &DragObject::point, false)
        .Field("startPos", &DragObject::startPos, false)
        .Field("dir", &DragObject::dir, false)
        .Field("m_Offset", &DragObject::m_Offset, false)
        .Field("m_TargetScreenVec", &DragObject::m_TargetScreenVec, false);
}

}  // namespace slg
