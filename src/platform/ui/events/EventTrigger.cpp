// EventTrigger: listener lists per event kind.
#include "platform/ui/events/EventTrigger.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/ui/events/PointerEventData.h"

namespace slg::platform {

// Stores listeners in one list tagged with event kind and id, and calls the matching ones when a
// pointer handler in the header forwards its event to Run. Ids count up from 1 and are not reset
// by RemoveAllListeners, so an old id does not come to mean a newer listener.
int EventTrigger::AddListener(EventTriggerType type, Listener listener) {
    const int id = nextId_++;
    entries_.push_back({id, type, std::move(listener)});
    return id;
}

// An unknown or already removed id leaves the list as it is.
void EventTrigger::RemoveListener(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

// Counts empty listeners too, although Run skips them.
int EventTrigger::listenerCount(EventTriggerType type) const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [type](const Entry& e) { return e.type == type; }));
}

void EventTrigger::Run(EventTriggerType type, PointerEventData& e) {
    // A snapshot: a listener may change the lists or destroy this object.
    std::vector<Listener> listeners;
    for (const Entry& entry : entries_)
        if (entry.type == type && entry.listener) listeners.push_back(entry.listener);
    // Because these are copies, a listener removed by an earlier one during this event is still
    // called once more.
    for (const Listener& listener : listeners) listener(e);
}

void RegisterEventTrigger() {
    Reflect::Enum<EventTriggerType>("EventTriggerType")
        .Value("PointerEnter", EventTriggerType::PointerEnter)
        .Value("PointerExit", EventTriggerType::PointerExit)
        .Value("PointerDown", EventTriggerType::PointerDown)
        .Value("PointerUp", EventTriggerType::PointerUp)
        .Value("PointerClick", EventTriggerType::PointerClick)
        .Value("Drag", EventTriggerType::Drag)
        .Value("Drop", EventTriggerType::Drop)
        .Value("Scroll", EventTriggerType::Scroll)
        .Value("InitializePotentialDrag", EventTriggerType::InitializePotentialDrag)
        .Value("BeginDrag", EventTriggerType::BeginDrag)
        .Value("EndDrag", EventTriggerType::EndDrag);
    // Adding and removing single listeners is not registered here, only clearing them all.
    Reflect::Class<EventTrigger>("EventTrigger")
        .Base<MonoBehaviour>()
        .Method("RemoveAllListeners", &EventTrigger::RemoveAllListeners);
}

}  // namespace slg::platform
