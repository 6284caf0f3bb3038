// RepeatButton: the hold timer on scaled time.
#include "ui/RepeatButton.h"

#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/events/PointerEventData.h"
#include "platform/ui/events/UnityEventReflection.h"

namespace slg {

using namespace platform;

// Turns pointer events and a per-frame timer into press, repeat, release and click events. A press
// restarts the timer, Update raises the repeats while the pointer is down, and hadInvoke carries
// the fact that a repeat happened over to the click handler. Release leaves hadInvoke set, so a
// click that arrives after it can still be held back.
void RepeatButton::OnPointerDown(PointerEventData& eventData) {
    isPointerDown = true;
    hadInvoke = false;
    recordTime = Time::time();
    position = eventData.position;
    onClickDown_->Invoke();
}

void RepeatButton::Update() {
    if ((invokeOnce && hadInvoke) || !interactable || !isPointerDown) return;
    if (Time::time() - recordTime > interval) {
        // Steps by activeInterval instead of restarting from now, so the long first delay is not
        // waited for again. With interval 3 and activeInterval 0.1, a press at 10 repeats just
        // after 13, then after 13.1.
        recordTime += activeInterval;
        onPress_->Invoke();
        hadInvoke = true;
    }
}

void RepeatButton::OnPointerUp(PointerEventData& eventData) {
    isPointerDown = false;
    position = eventData.position;
    onRelease_->Invoke();
}

void RepeatButton::OnPointerClick(PointerEventData& eventData) {
    isPointerDown = false;
    position = eventData.position;
    if (!hadInvoke) onClick_->Invoke();
    hadInvoke = false;
}

// Ends the hold, so enabling the button again does not resume repeating without a new press.
void RepeatButton::OnDisable() {
    isPointerDown = false;
    MonoBehaviour::OnDisable();
}

void RepeatButton::RemoveAddListener() {
    onClickDown_->RemoveAllListeners();
    onPress_->RemoveAllListeners();
    onRelease_->RemoveAllListeners();
    onClick_->RemoveAllListeners();
}

void RegisterRepeatButton() {
    Reflect::Class<RepeatButton>("RepeatButton")
        .Base<MonoBehaviour>()
        .Field("position", &RepeatButton::position, false)
        .Field("interactable", &RepeatButton::interactable)
        .Field("invokeOnce", &RepeatButton::invokeOnce)
        .Field("interval", &RepeatButton::interval)
        .Field("activeInterval", &RepeatButton::activeInterval)
        .Method("RemoveAddListener", &RepeatButton::RemoveAddListener);
    // The event members are private; the friend declaration in the class lets this function name
    // them.
    RegisterEventMember<RepeatButton>("RepeatButton", "onClickDown", "m_onClickDown",
                                      &RepeatButton::onClickDown_);
    RegisterEventMember<RepeatButton>("RepeatButton", "onPress", "m_onPress", &RepeatButton::onPress_);
    RegisterEventMember<RepeatButton>("RepeatButton", "onRelease", "m_onRelease", &RepeatButton::onRelease_);
    RegisterEventMember<RepeatButton>("RepeatButton", "onClick", "m_onClick", &RepeatButton::onClick_);
}

}  // namespace slg
