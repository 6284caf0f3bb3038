// ExecuteEvents: pointer data checks and sending by name.
#include "platform/ui/events/ExecuteEvents.h"

#include <stdexcept>

#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Turns an event name into a typed call on the target's handlers. Both public entry points go
// through Dispatch, which matches the name to a handler interface and its sending function, and
// Send then picks delivery to one object or up the parents. Pointer guards the pointer events: its
// exception is raised inside Execute's try block, so wrong event data is logged for each handler,
// and the event still counts as handled.
PointerEventData& ExecuteEvents::Pointer(BaseEventData& data) {
    auto* pointer = dynamic_cast<PointerEventData*>(&data);
    if (!pointer) throw std::invalid_argument("ExecuteEvents: a pointer event needs PointerEventData");
    return *pointer;
}

namespace {

// Gives both delivery modes one bool result, so Dispatch needs a single line per event. `handled`
// is written only in hierarchy mode, where it receives the object that took the event, or nullptr.
template <typename Handler>
bool Send(SceneObject* target, BaseEventData& data, ExecuteEvents::EventFunction<Handler> f, bool hierarchy,
          SceneObject** handled) {
    if (hierarchy) {
        *handled = ExecuteEvents::ExecuteHierarchy<Handler>(target, data, f);
        return *handled != nullptr;
    }
    return ExecuteEvents::Execute<Handler>(target, data, f);
}

bool Dispatch(SceneObject* target, BaseEventData& data, std::string_view name, bool hierarchy,
              SceneObject** handled) {
    using E = ExecuteEvents;
    if (name == "pointerEnterHandler")
        return Send<IPointerEnterHandler>(target, data, &E::pointerEnterHandler, hierarchy, handled);
    if (name == "pointerExitHandler")
        return Send<IPointerExitHandler>(target, data, &E::pointerExitHandler, hierarchy, handled);
    if (name == "pointerDownHandler")
        return Send<IPointerDownHandler>(target, data, &E::pointerDownHandler, hierarchy, handled);
    if (name == "pointerUpHandler")
        return Send<IPointerUpHandler>(target, data, &E::pointerUpHandler, hierarchy, handled);
    if (name == "pointerClickHandler")
        return Send<IPointerClickHandler>(target, data, &E::pointerClickHandler, hierarchy, handled);
    // Unlike the other names, this one has no "Handler" suffix; the match is exact and
    // case-sensitive.
    if (name == "initializePotentialDrag")
        return Send<IInitializePotentialDragHandler>(target, data, &E::initializePotentialDrag, hierarchy,
                                                     handled);
    if (name == "beginDragHandler")
        return Send<IBeginDragHandler>(target, data, &E::beginDragHandler, hierarchy, handled);
    if (name == "dragHandler") return Send<IDragHandler>(target, data, &E::dragHandler, hierarchy, handled);
    if (name == "endDragHandler")
        return Send<IEndDragHandler>(target, data, &E::endDragHandler, hierarchy, handled);
    if (name == "dropHandler") return Send<IDropHandler>(target, data, &E::dropHandler, hierarchy, handled);
    if (name == "scrollHandler")
        return Send<IScrollHandler>(target, data, &E::scrollHandler, hierarchy, handled);
    // The events from here on take any BaseEventData, since their sending functions do not call
    // Pointer.
    if (name == "updateSelectedHandler")
        return Send<IUpdateSelectedHandler>(target, data, &E::updateSelectedHandler, hierarchy, handled);
    if (name == "selectHandler")
        return Send<ISelectHandler>(target, data, &E::selectHandler, hierarchy, handled);
    if (name == "deselectHandler")
        return Send<IDeselectHandler>(target, data, &E::deselectHandler, hierarchy, handled);
    if (name == "submitHandler")
        return Send<ISubmitHandler>(target, data, &E::submitHandler, hierarchy, handled);
    if (name == "cancelHandler")
        return Send<ICancelHandler>(target, data, &E::cancelHandler, hierarchy, handled);
    // An unknown name leaves `handled` untouched, so ExecuteHierarchyByName returns its initial
    // nullptr.
    Log::Warning(std::string("ExecuteEvents: no event named ") + std::string(name));
    return false;
}

}  // namespace

bool ExecuteEvents::ExecuteByName(SceneObject* target, BaseEventData& eventData,
                                  std::string_view handlerName) {
    SceneObject* handled = nullptr;
    return Dispatch(target, eventData, handlerName, false, &handled);
}

// The bool from Dispatch can be dropped, as a null `handled` already says that nothing took the
// event.
SceneObject* ExecuteEvents::ExecuteHierarchyByName(SceneObject* root, BaseEventData& eventData,
                                                   std::string_view handlerName) {
    SceneObject* handled = nullptr;
    Dispatch(root, eventData, handlerName, true, &handled);
    return handled;
}

}  // namespace slg::platform
