// ExecuteEvents: delivers UI events. Execute sends to every enabled component of the target (an active
// object) that implements the handler interface, and says whether there was one; ExecuteHierarchy
// sends to the first object, from the given one up through its parents, that has a handler, and
// returns that object. A handler that throws is logged and the others still run.
#pragma once

#include <exception>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/events/BaseEventData.h"
#include "platform/ui/events/EventHandlers.h"
#include "platform/ui/events/PointerEventData.h"

namespace slg::platform {

class ExecuteEvents {
  public:
    template <typename Handler>
    using EventFunction = void (*)(Handler& handler, BaseEventData& eventData);

    template <typename Handler>
    static bool Execute(SceneObject* target, BaseEventData& eventData, EventFunction<Handler> function);
    template <typename Handler>
    static SceneObject* ExecuteHierarchy(SceneObject* root, BaseEventData& eventData,
                                         EventFunction<Handler> function);
    // The first object from `root` up that can handle the event; nullptr when none can.
    template <typename Handler>
    static SceneObject* GetEventHandler(SceneObject* root);
    template <typename Handler>
    static bool CanHandleEvent(SceneObject* object);

    // Sends an event by its handler's name ("pointerClickHandler", "pointerDownHandler", ...), as
    // scripts do; false for an unknown name or when nothing handled it. Pointer events need pointer data.
    static bool ExecuteByName(SceneObject* target, BaseEventData& eventData, std::string_view handlerName);
    static SceneObject* ExecuteHierarchyByName(SceneObject* root, BaseEventData& eventData,
                                               std::string_view handlerName);

    static void pointerEnterHandler(IPointerEnterHandler& h, BaseEventData& d) {
        h.OnPointerEnter(Pointer(d));
    }
    static void pointerExitHandler(IPointerExitHandler& h, BaseEventData& d) { h.OnPointerExit(Pointer(d)); }
    static void pointerDownHandler(IPointerDownHandler& h, BaseEventData& d) { h.OnPointerDown(Pointer(d)); }
    static void pointerUpHandler(IPointerUpHandler& h, BaseEventData& d) { h.OnPointerUp(Pointer(d)); }
    static void pointerClickHandler(IPointerClickHandler& h, BaseEventData& d) {
        h.OnPointerClick(Pointer(d));
    }
    static void initializePotentialDrag(IInitializePotentialDragHandler& h, BaseEventData& d) {
        h.OnInitializePotentialDrag(Pointer(d));
    }
    static void beginDragHandler(IBeginDragHandler& h, BaseEventData& d) { h.OnBeginDrag(Pointer(d)); }
    static void dragHandler(IDragHandler& h, BaseEventData& d) { h.OnDrag(Pointer(d)); }
    static void endDragHandler(IEndDragHandler& h, BaseEventData& d) { h.OnEndDrag(Pointer(d)); }
    static void dropHandler(IDropHandler& h, BaseEventData& d) { h.OnDrop(Pointer(d)); }
    static void scrollHandler(IScrollHandler& h, BaseEventData& d) { h.OnScroll(Pointer(d)); }
    static void updateSelectedHandler(IUpdateSelectedHandler& h, BaseEventData& d) { h.OnUpdateSelected(d); }
    static void selectHandler(ISelectHandler& h, BaseEventData& d) { h.OnSelect(d); }
    static void deselectHandler(IDeselectHandler& h, BaseEventData& d) { h.OnDeselect(d); }
    static void submitHandler(ISubmitHandler& h, BaseEventData& d) { h.OnSubmit(d); }
    static void cancelHandler(ICancelHandler& h, BaseEventData& d) { h.OnCancel(d); }

  private:
    // Throws std::invalid_argument when a pointer event is sent with other event data.
    static PointerEventData& Pointer(BaseEventData& data);
    template <typename Handler>
    static std::vector<Ref<Component>> Handlers(SceneObject* target);
};

template <typename Handler>
std::vector<Ref<Component>> ExecuteEvents::Handlers(SceneObject* target) {
    std::vector<Ref<Component>> out;
    if (!target || !target->activeInHierarchy()) return out;
    for (size_t i = 0; i < target->componentCount(); ++i) {
        Component* c = target->GetComponentAt(i);
        if (dynamic_cast<Handler*>(c) && c->isActiveAndEnabled()) out.emplace_back(c);
    }
    return out;
}

template <typename Handler>
bool ExecuteEvents::Execute(SceneObject* target, BaseEventData& eventData, EventFunction<Handler> function) {
    // A snapshot: a handler may add, remove or destroy components.
    const std::vector<Ref<Component>> handlers = Handlers<Handler>(target);
    for (const Ref<Component>& c : handlers) {
        Component* component = c.get();
        if (!component) continue;
        try {
            function(*dynamic_cast<Handler*>(component), eventData);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "ExecuteEvents");
        }
    }
    return !handlers.empty();
}

template <typename Handler>
bool ExecuteEvents::CanHandleEvent(SceneObject* object) {
    return !Handlers<Handler>(object).empty();
}

template <typename Handler>
SceneObject* ExecuteEvents::GetEventHandler(SceneObject* root) {
    for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
        if (CanHandleEvent<Handler>(t->gameObject())) return t->gameObject();
    return nullptr;
}

template <typename Handler>
SceneObject* ExecuteEvents::ExecuteHierarchy(SceneObject* root, BaseEventData& eventData,
                                             EventFunction<Handler> function) {
    for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
        if (Execute<Handler>(t->gameObject(), eventData, function)) return t->gameObject();
    return nullptr;
}

}  // namespace slg::platform
