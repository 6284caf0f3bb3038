// EventSystem: module selection, selection changes and the ray-cast ordering.
#include "platform/ui/events/EventSystem.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/SortingLayer.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/events/BaseInputModule.h"
#include "platform/ui/events/BaseRaycaster.h"
#include "platform/ui/events/ExecuteEvents.h"

namespace slg::platform {

namespace {
// Keeps every ui class registered whenever this one is linked in.
}  // namespace

namespace {

// Drives input for the UI: each frame the earliest enabled event system picks one input module
// from its own object and lets it process. Enabled systems share one static list, and only the
// front one does work in Update; when it is disabled, the next takes over. Selection changes go
// through SetSelectedGameObject, which notifies the old and new objects by way of ExecuteEvents.
// RaycastAll stands apart from the frame loop: it gathers hits from the registered ray casters and
// orders them with RaycastComparer.
std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Returns a sign, not a difference: 1.2 against 1.5 gives -1, where the difference cut to an int
// would be 0 and read as a tie.
int Compare(float a, float b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// Repeats the removal done in OnDisable so that no dangling pointer stays in the list; erasing an
// absent entry is harmless.
EventSystem::~EventSystem() {
    auto& systems = Enabled();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

EventSystem* EventSystem::current() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

void EventSystem::OnEnable() {
    auto& systems = Enabled();
    if (std::find(systems.begin(), systems.end(), this) == systems.end()) systems.push_back(this);
    if (systems.size() > 1)
        Log::Warning("There are " + std::to_string(systems.size()) +
                     " event systems in the scene. Please ensure there is always exactly one event system in "
                     "the scene");
}

void EventSystem::OnDisable() {
    // The module is told to stop before the reference is dropped, so it can release its state
    // while it is still the current module.
    if (currentModule_) {
        currentModule_->DeactivateModule();
        currentModule_.reset();
    }
    auto& systems = Enabled();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

void EventSystem::Start() {
    if (firstSelected_) SetSelectedGameObject(firstSelected_.get());
}

void EventSystem::SetSelectedGameObject(SceneObject* selected, BaseEventData* pointer) {
    // Handlers run inside this method, so a select or deselect handler that selects something else
    // arrives here again and is turned away.
    if (selecting_) {
        Log::Error("Attempting to select " + (selected ? selected->name() : std::string("null")) +
                   " while already selecting an object.");
        return;
    }
    selecting_ = true;
    // Selecting the same object again sends no events; the flag must be cleared on this path too,
    // or every later selection would be refused.
    if (Ref<SceneObject>(selected) == selected_) {
        selecting_ = false;
        return;
    }
    BaseEventData fallback(this);
    BaseEventData& data = pointer ? *pointer : fallback;
    // Deselect goes out while selected_ is still the old object, and select after it has become
    // the new one, so each handler that asks for the current selection sees its own object. A null
    // on either side sends nothing.
    ExecuteEvents::Execute<IDeselectHandler>(selected_.get(), data, &ExecuteEvents::deselectHandler);
    selected_ = selected;
    ExecuteEvents::Execute<ISelectHandler>(selected_.get(), data, &ExecuteEvents::selectHandler);
    selecting_ = false;
}

void EventSystem::ChangeEventModule(BaseInputModule* module) {
    if (currentModule_.get() == module) return;
    if (currentModule_) currentModule_->DeactivateModule();
    if (module) module->ActivateModule();
    // Assigned last, so currentInputModule() still returns the old module during both the
    // deactivate and activate calls.
    currentModule_ = module;
}

void EventSystem::Update() {
    if (current() != this) return;
    std::vector<BaseInputModule*> modules = GetComponents<BaseInputModule>();
    // Every enabled module on the object is updated, in charge or not, before the choice below, so
    // ShouldActivateModule can rely on fresh input state.
    for (BaseInputModule* m : modules)
        if (m->isActiveAndEnabled()) m->UpdateModule();
    if (currentModule_ && !currentModule_->isActiveAndEnabled()) ChangeEventModule(nullptr);
    bool changed = false;
    // Component order is the priority: the first module that is enabled, supported and willing
    // wins, and the break keeps later ones from replacing it. If none is willing, the current
    // module stays in charge.
    for (BaseInputModule* m : modules) {
        if (m->isActiveAndEnabled() && m->IsModuleSupported() && m->ShouldActivateModule()) {
            if (currentModule_.get() != m) {
                ChangeEventModule(m);
                changed = true;
            }
            break;
        }
    }
    // A module that just took over starts processing on the next frame, as it does in the engine.
    if (!changed && currentModule_) currentModule_->Process();
}

// Each rule decides only when the ones before it tie: camera depth, sort order and render order
// between different modules, then sorting layer, sorting order, depth, distance and index. Higher
// values come first, except that distance and index put the smaller first. With sort priorities 10
// and 5 the result is -1, so the left hit is on top.
int EventSystem::RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs) {
    const BaseRaycaster* lm = lhs.module.get();
    const BaseRaycaster* rm = rhs.module.get();
    if (lm != rm && lm && rm) {
        const Camera* lc = lm->eventCamera();
        const Camera* rc = rm->eventCamera();
        // A camera drawn later (deeper) is on top.
        if (lc && rc && lc->depth() != rc->depth()) return lc->depth() < rc->depth() ? 1 : -1;
        if (lm->sortOrderPriority() != rm->sortOrderPriority())
            return rm->sortOrderPriority() < lm->sortOrderPriority() ? -1 : 1;
        if (lm->renderOrderPriority() != rm->renderOrderPriority())
            return rm->renderOrderPriority() < lm->renderOrderPriority() ? -1 : 1;
    }
    if (lhs.sortingLayer != rhs.sortingLayer) {
        const int l = SortingLayer::GetLayerValueFromID(lhs.sortingLayer);
        const int r = SortingLayer::GetLayerValueFromID(rhs.sortingLayer);
        if (l != r) return r < l ? -1 : 1;
    }
    if (lhs.sortingOrder != rhs.sortingOrder) return rhs.sortingOrder < lhs.sortingOrder ? -1 : 1;
    // Depth is compared only under a shared root ray caster; otherwise the decision falls to
    // distance.
    if (lhs.depth != rhs.depth && lm && rm && lm->rootRaycaster() == rm->rootRaycaster())
        return rhs.depth < lhs.depth ? -1 : 1;
    if (lhs.distance != rhs.distance) return Compare(lhs.distance, rhs.distance);
    return Compare(lhs.index, rhs.index);
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    // A copy, because a Raycast call may enable or disable ray casters and so alter the registry
    // during the loop.
    const std::vector<BaseRaycaster*> raycasters = BaseRaycaster::allRaycasters();
    for (BaseRaycaster* r : raycasters)
        if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
    // A stable sort leaves full ties in the order the ray casters added them.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        return RaycastComparer(a, b) < 0;
    });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    return currentModule_ && currentModule_->IsPointerOverGameObject(pointerId);
}

// Member pointers carry no default arguments, so lambdas supply the short forms:
// SetSelectedGameObject without event data, and IsPointerOverGameObject with pointer -1.
void EventSystem::Reflection::Register() {
    Reflect::Class<EventSystem>("EventSystem")
        .Base<UIBehaviour>()
        .StaticProperty("current", &EventSystem::current)
        .Field("m_FirstSelected", &EventSystem::firstSelected_)
        .Property("firstSelectedGameObject", &EventSystem::firstSelectedGameObject,
                  &EventSystem::SetFirstSelectedGameObject)
        .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        .Method("SetSelectedGameObject", [](EventSystem& e, SceneObject* o) { e.SetSelectedGameObject(o); })
        .Property("alreadySelecting", &EventSystem::alreadySelecting)
        .Field("m_sendNavigationEvents", &EventSystem::sendNavigationEvents_)
        .Property("sendNavigationEvents", &EventSystem::sendNavigationEvents,
                  &EventSystem::SetSendNavigationEvents)
        .Field("m_DragThreshold", &EventSystem::pixelDragThreshold_)
        .Property("pixelDragThreshold", &EventSystem::pixelDragThreshold, &EventSystem::SetPixelDragThreshold)
        .Property("currentInputModule", &EventSystem::currentInputModule)
        .Method("IsPointerOverGameObject", [](const EventSystem& e) { return e.IsPointerOverGameObject(); })
        .Method("IsPointerOverGameObject", &EventSystem::IsPointerOverGameObject);
}

}  // namespace slg::platform
