// EventTrigger: a component that maps pointer event kinds to listeners, for objects that should react
// to touches without a control of their own (a hit zone forwarding to a button, a backdrop closing a
// window). Listeners of one kind run in the order they were added; a listener may add or remove
// listeners while it runs (the change applies to the next event).
#pragma once

#include <functional>
#include <vector>

#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/events/EventHandlers.h"

namespace slg::platform {

class BaseEventData;

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
};

class EventTrigger : public MonoBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler {
  public:
    using Listener = std::function<void(PointerEventData&)>;

    // Returns an id for RemoveListener.
    int AddListener(EventTriggerType type, Listener listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { entries_.clear(); }
    int listenerCount(EventTriggerType type) const;

    void OnPointerEnter(PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Run(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Run(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Run(EventTriggerType::Scroll, e); }

  private:
    struct Entry {
        int id = 0;
        EventTriggerType type = EventTriggerType::PointerClick;
        Listener listener;
    };
    void Run(EventTriggerType type, PointerEventData& e);

    std::vector<Entry> entries_;
    int nextId_ = 1;
};

void RegisterEventTrigger();

}  // namespace slg::platform
