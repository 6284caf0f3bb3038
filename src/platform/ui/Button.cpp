// Button: click and submit.
#include "platform/ui/Button.h"

#include "platform/reflect/Reflect.h"
#include "platform/ui/events/PointerEventData.h"
#include "platform/ui/events/UnityEventReflection.h"

namespace slg::platform {

// Turns left clicks and submits into onClick events through Press, which drops them while the
// button is inactive or not interactable. A submit also shows the pressed state until FinishSubmit
// restores the current one.
void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick_->Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
    // The listeners have just run and may have disabled the button, so the check is repeated.
    if (!IsActive() || !IsInteractable()) return;
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(FinishSubmit());
}

Coroutine Button::FinishSubmit() {
    const float fade = colors_.fadeDuration;
    co_await WaitForSecondsRealtime{fade};
    // Read after the wait, so a selection change during the fade counts.
    DoStateTransition(currentSelectionState(), false);
}

void Button::Reflection::Register() {
    Reflect::Class<Button>("Button").Base<Selectable>().Method("OnSubmit", [](Button& b) {
        BaseEventData data(nullptr);
        b.OnSubmit(data);
    });
    RegisterEventMember<Button>("Button", "onClick", "m_OnClick", &Button::onClick_);
}

}  // namespace slg::platform
