// LimitBtnFreq: muting and restoring the persistent click calls.
#include "ui/LimitBtnFreq.h"

#include <algorithm>

#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"

namespace slg {

using namespace platform;

void LimitBtnFreq::Awake() {
    Btn = GetComponent<Button>();
    if (!Btn) return;
    // The listener reaches the component through a Ref and checks it on every click, so a click
    // does nothing once the Ref yields null.
    Ref<LimitBtnFreq> self(this);
    Btn->onClick().AddListener([self] {
        if (LimitBtnFreq* limit = self.get()) limit->OnClick();
    });
    eventCount = Btn->onClick().GetPersistentEventCount();
}

void LimitBtnFreq::OnClick() {
    Button* button = Btn.get();
    // Only the first click of a muted period saves states. A second pass would record the handlers
    // as Off, and Restore would then leave them off for good; it would also restart the wait.
    if (!isClick && button) {
        tempTime = Time::time();
        auto& event = button->onClick();
        // The smaller count keeps the indices valid if the number of persistent handlers has
        // changed since Awake.
        const int count = std::min(eventCount, event.GetPersistentEventCount());
        savedStates_.assign(static_cast<size_t>(count), UnityEventCallState::RuntimeOnly);
        for (int i = 0; i < count; ++i) {
            savedStates_[static_cast<size_t>(i)] = event.GetPersistentListenerState(i);
            event.SetPersistentListenerState(i, UnityEventCallState::Off);
        }
    }
    isClick = true;
}

void LimitBtnFreq::Restore() {
    Button* button = Btn.get();
    if (!button) return;
    auto& event = button->onClick();
    const int count = std::min(static_cast<int>(savedStates_.size()), event.GetPersistentEventCount());
    for (int i = 0; i < count; ++i) event.SetPersistentListenerState(i, savedStates_[static_cast<size_t>(i)]);
}

void LimitBtnFreq::Update() {
    // The comparison is strict: with a click at 10.0 and a limitFreq of 1, the handlers return on
    // the first Update whose time is above 11.0.
    if (!isClick || Time::time() <= tempTime + limitFreq) return;
    Restore();
    isClick = false;
}

void RegisterLimitBtnFreq() {
    Reflect::Class<LimitBtnFreq>("LimitBtnFreq")
        .Base<MonoBehaviour>()
        .Field("limitFreq", &LimitBtnFreq::limitFreq)
        .Field("isClick", &LimitBtnFreq::isClick, false)
        .Field("eventCount", &LimitBtnFreq::eventCount, false);
}

}  // namespace slg
