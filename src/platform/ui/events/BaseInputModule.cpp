// BaseInputModule: hover bookkeeping shared by pointer modules.
#include "platform/ui/events/BaseInputModule.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/events/ExecuteEvents.h"

namespace slg::platform {

// Picks the object under the pointer from raycast results and tells objects when the pointer
// enters or leaves them. The hover state lives in the event data: pointerEnter is the innermost
// target, and hovered lists the objects that were sent an enter, ancestors included.
EventSystem* BaseInputModule::eventSystem() const {
    return GetComponent<EventSystem>();
}

// The candidates' order decides; with no object among them, an empty result is returned.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& r : candidates)
        if (r.gameObject) return r;
    return {};
}

// Walks up from a and compares each step with b's whole chain, so the nearest shared ancestor is
// found, which may be a or b itself. Separate trees give nullptr.
SceneObject* BaseInputModule::FindCommonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* ta = a->transform(); ta; ta = ta->parent())
        for (Transform* tb = b->transform(); tb; tb = tb->parent())
            if (ta == tb) return ta->gameObject();
    return nullptr;
}

// Moving between two children of one panel sends an exit to the first and an enter to the second;
// the panel, their common root, gets neither.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnterTarget) {
    // Nothing under the pointer any more, or nothing before: every hovered object is left.
    if (!newEnterTarget || !data.pointerEnter) {
        // Copied because handlers receive data and could change its list during the loop.
        const auto hovered = data.hovered;
        for (const Ref<SceneObject>& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(), data, &ExecuteEvents::pointerExitHandler);
        data.hovered.clear();
        if (!newEnterTarget) {
            data.pointerEnter.reset();
            return;
        }
    }
    if (data.pointerEnter.get() == newEnterTarget) return;
    // Null when nothing was hovered before, so the enter loop then climbs to the top of the tree.
    SceneObject* commonRoot = FindCommonRoot(data.pointerEnter.get(), newEnterTarget);
    if (SceneObject* old = data.pointerEnter.get()) {
        for (Transform* t = old->transform(); t; t = t->parent()) {
            // The shared ancestors are still under the pointer, so they stay in hovered.
            if (commonRoot && commonRoot->transform() == t) break;
            ExecuteEvents::Execute<IPointerExitHandler>(t->gameObject(), data,
                                                        &ExecuteEvents::pointerExitHandler);
            std::erase(data.hovered, Ref<SceneObject>(t->gameObject()));
        }
    }
    // Updated before the enter handlers run, so they see the new target in data.
    data.pointerEnter = newEnterTarget;
    // Goes from the innermost object outwards. If the new target is an ancestor of the old one, it
    // is itself the common root and no enter is sent.
    for (Transform* t = newEnterTarget->transform(); t && t->gameObject() != commonRoot; t = t->parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t->gameObject(), data,
                                                     &ExecuteEvents::pointerEnterHandler);
        data.hovered.emplace_back(t->gameObject());
    }
}

void BaseInputModule::Reflection::Register() {
    Reflect::Class<BaseInputModule>("BaseInputModule")
        .Base<UIBehaviour>()
        .Method("IsPointerOverGameObject", &BaseInputModule::IsPointerOverGameObject)
        .Method("Process", &BaseInputModule::Process);
}

}  // namespace slg::platform
