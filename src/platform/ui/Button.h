// Button: raises onClick when clicked with the left button (or submitted) while active and interactable.
#pragma once

#include <memory>

#include "platform/runtime/Coroutine.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/events/UnityEvent.h"

namespace slg::platform {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    using ButtonClickedEvent = UnityEvent<>;

    ButtonClickedEvent& onClick() { return *onClick_; }
    void OnPointerClick(PointerEventData& eventData) override;
    // Clicks and shows the pressed state for the fade duration.
    void OnSubmit(BaseEventData& eventData) override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

private:
    void Press();
    Coroutine FinishSubmit();

    std::shared_ptr<ButtonClickedEvent> onClick_ = std::make_shared<ButtonClickedEvent>();
};

}  // namespace slg::platform
