// BaseRaycaster: registry, event data helpers and the result validity check.
#include "platform/ui/events/BaseRaycaster.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/PointerEventData.h"

namespace slg::platform {

namespace {

// Keeps the list of enabled ray casters and answers the small queries that event data and ray-cast
// results need. Enabling a ray caster appends it to the list, and disabling or destroying it takes
// it out, so EventSystem::RaycastAll can walk the list without knowing the concrete types. The
// event data getters for the module, selection and cameras look the answer up at each call,
// through the event system or the ray caster stored in a result. Register describes these types to
// the reflection registry.
std::vector<BaseRaycaster*>& Registry() {
    static std::vector<BaseRaycaster*> raycasters;
    return raycasters;
}

}  // namespace

// A result that lacks either its ray caster or its object counts as no hit.
bool RaycastResult::isValid() const {
    return module && gameObject;
}

BaseInputModule* BaseEventData::currentInputModule() const {
    return eventSystem_ ? eventSystem_->currentInputModule() : nullptr;
}

SceneObject* BaseEventData::selectedObject() const {
    return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

// Passes this event data along, so the deselect and select handlers receive the event that caused
// the change. Without an event system nothing happens.
void BaseEventData::SetSelectedObject(SceneObject* object) {
    if (eventSystem_) eventSystem_->SetSelectedGameObject(object, this);
}

// The old press moves to lastPress_ only when the object changes, so a repeated call keeps the
// history. After a press on A, passing null leaves lastPress_ at A; passing null again returns
// early and A is still there.
void PointerEventData::SetPointerPress(SceneObject* object) {
    if (pointerPress_ == Ref<SceneObject>(object)) return;
    lastPress_ = pointerPress_;
    pointerPress_ = object;
}

Camera* PointerEventData::enterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

// Reads the press result, not the current one, so it can differ from enterEventCamera once the
// pointer is over another ray caster's object.
Camera* PointerEventData::pressEventCamera() const {
    return pointerPressRaycast.module ? pointerPressRaycast.module->eventCamera() : nullptr;
}

// The registry holds raw pointers, so a ray caster destroyed while registered must leave it here.
// After OnDisable this does nothing, as registered_ is already false.
BaseRaycaster::~BaseRaycaster() {
    Unregister();
}

void BaseRaycaster::OnEnable() {
    // The flag stops a repeated enable from adding a second entry, which would make RaycastAll
    // collect this ray caster's hits twice.
    if (!registered_) Registry().push_back(this);
    registered_ = true;
}

void BaseRaycaster::OnDisable() {
    Unregister();
}

void BaseRaycaster::Unregister() {
    if (!registered_) return;
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    registered_ = false;
}

// This is the live list, in the order of enabling. Enabling or disabling a ray caster changes it
// and can invalidate iterators, which is why RaycastAll loops over a copy.
const std::vector<BaseRaycaster*>& BaseRaycaster::allRaycasters() {
    return Registry();
}

// Climbs to the top of the hierarchy and overwrites root at each enabled ray caster, so the one
// farthest up wins: with one on the parent and one on the grandparent, the grandparent's is
// returned. The climb starts at the parent, so others on this same object are not considered, and
// with none above the result is this one.
BaseRaycaster* BaseRaycaster::rootRaycaster() const {
    const BaseRaycaster* root = this;
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        for (BaseRaycaster* r : t->gameObject()->GetComponents<BaseRaycaster>())
            if (r->isActiveAndEnabled()) root = r;
    return const_cast<BaseRaycaster*>(root);
}

void BaseRaycaster::Reflection::Register() {
    Reflect::Class<BaseRaycaster>("BaseRaycaster")
        .Base<UIBehaviour>()
        .Property("eventCamera", &BaseRaycaster::eventCamera)
        .Property("sortOrderPriority", &BaseRaycaster::sortOrderPriority)
        .Property("renderOrderPriority", &BaseRaycaster::renderOrderPriority)
        .Property("rootRaycaster", &BaseRaycaster::rootRaycaster);
    Reflect::Class<RaycastResult>("RaycastResult")
        .Property("gameObject", [](const RaycastResult& r) { return r.gameObject.get(); })
        .Property("module", [](const RaycastResult& r) { return r.module.get(); })
        .Field("distance", &RaycastResult::distance)
        .Field("index", &RaycastResult::index)
        .Field("depth", &RaycastResult::depth)
        .Field("sortingLayer", &RaycastResult::sortingLayer)
        .Field("sortingOrder", &RaycastResult::sortingOrder)
        .Field("worldPosition", &RaycastResult::worldPosition)
        .Field("worldNormal", &RaycastResult::worldNormal)
        .Field("screenPosition", &RaycastResult::screenPosition)
        .Property("isValid", &RaycastResult::isValid);
    Reflect::Enum<PointerEventData::InputButton>("PointerEventData.InputButton")
        .Value("Left", PointerEventData::InputButton::Left)
        .Value("Right", PointerEventData::InputButton::Right)
        .Value("Middle", PointerEventData::InputButton::Middle);
    // Event data is handed to scripts by reference for the duration of a handler call.
    Reflect::Class<PointerEventData>("PointerEventData")
        .Property("pointerId", [](const PointerEventData& e) { return e.pointerId; })
        .Property("position", [](const PointerEventData& e) { return e.position; })
        .Property("delta", [](const PointerEventData& e) { return e.delta; })
        .Property("pressPosition", [](const PointerEventData& e) { return e.pressPosition; })
        .Property("scrollDelta", [](const PointerEventData& e) { return e.scrollDelta; })
        .Property("clickCount", [](const PointerEventData& e) { return e.clickCount; })
        .Property("clickTime", [](const PointerEventData& e) { return e.clickTime; })
        .Property("dragging", [](const PointerEventData& e) { return e.dragging; })
        .Property("eligibleForClick", [](const PointerEventData& e) { return e.eligibleForClick; })
        .Property("button", [](const PointerEventData& e) { return e.button; })
        .Property("pointerEnter", [](const PointerEventData& e) { return e.pointerEnter.get(); })
        .Property("pointerPress", &PointerEventData::pointerPress)
        .Property("lastPress", &PointerEventData::lastPress)
        .Property("rawPointerPress", [](const PointerEventData& e) { return e.rawPointerPress.get(); })
        .Property("pointerDrag", [](const PointerEventData& e) { return e.pointerDrag.get(); })
        .Property("pointerCurrentRaycast", [](const PointerEventData& e) { return e.pointerCurrentRaycast; })
        .Property("pointerPressRaycast", [](const PointerEventData& e) { return e.pointerPressRaycast; })
        .Property("enterEventCamera", &PointerEventData::enterEventCamera)
        .Property("pressEventCamera", &PointerEventData::pressEventCamera)
        .Property("used", [](const PointerEventData& e) { return e.used(); })
        .Method("Use", [](PointerEventData& e) { e.Use(); })
        .Method("IsPointerMoving", &PointerEventData::IsPointerMoving)
        .Method("IsScrolling", &PointerEventData::IsScrolling);
}

}  // namespace slg::platform
