// Toggle and ToggleGroup.
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/base/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/events/PointerEventData.h"
#include "platform/ui/events/UnityEventReflection.h"

namespace slg::platform {

// Keeps one on/off value per toggle and, through an optional group, holds a set of toggles to at
// most one on. Clicks and submits pass InternalToggle, then SetIsOn, and end in Set, which asks
// the group whether the change may stand; the group answers by calling SetIsOn(false) on the
// others, which re-enters Set for each. The group lists toggles by raw pointer, so a toggle is
// listed on enabling and taken off on disabling and here on destruction.
Toggle::~Toggle() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

ToggleGroup* Toggle::group() const {
    return group_.get();
}
Graphic* Toggle::graphic() const {
    return graphic_.get();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // The member already names the group, so it is only joined again, not assigned.
    SetToggleGroup(group_.get(), false);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    // Leaves the group's list but keeps group_, so the next OnEnable can rejoin the same group.
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start() {
    PlayEffect(true);
}

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = graphic;
    PlayEffect(true);
}

void Toggle::SetGroup(ToggleGroup* group) {
    SetToggleGroup(group, true);
    PlayEffect(true);
}

// Unregistering comes first even when the group is unchanged, so a toggle that rejoins moves to
// the end of the list, which GetFirstActiveToggle searches in order.
void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMember) {
    // The old group forgets this toggle, even when the member keeps naming it (disabling).
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    if (setMember) group_ = newGroup;
    // An inactive toggle is not listed yet; OnEnable does it later.
    if (newGroup && IsActive()) newGroup->RegisterToggle(this);
    // Must follow the registration, because NotifyToggleOn rejects a toggle that is not in the
    // list.
    if (newGroup && isOn_ && IsActive()) newGroup->NotifyToggleOn(this);
}

void Toggle::Set(bool value, bool sendCallback) {
    // An unchanged value raises no event, which also ends the recursion through the group.
    if (isOn_ == value) return;
    // Stored before the group is told. With A on and B clicked, A's nested Set(false) finds B
    // already on in AnyTogglesOn and so stays off; A's event comes before B's.
    isOn_ = value;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        // When the last toggle goes off, isOn_ is already false here, so AnyTogglesOn finds none
        // and the toggle is put back on unless the group allows switching off.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition_ == ToggleTransition::None);
    // Passes the value the group left in place, which may differ from the argument.
    if (sendCallback) onValueChanged_->Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    // Guards user input only; SetIsOn called from code skips these checks.
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) {
    InternalToggle();
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase(toggles_, toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) {
        Log::Error("Toggle " + toggle->name() + " is not part of ToggleGroup " + name());
        return;
    }
    // Iterates over a copy, since callbacks raised by SetIsOn may register or unregister toggles
    // and invalidate iterators into toggles_.
    const std::vector<Toggle*> toggles = toggles_;
    for (Toggle* t : toggles) {
        if (t == toggle) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff_;
    // Without this, Set would turn the last toggle straight back on.
    allowSwitchOff_ = true;
    const std::vector<Toggle*> toggles = toggles_;
    for (Toggle* t : toggles) {
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff_ = old;
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
        // Set skips the group while the group is inactive, so the others are told explicitly here.
        NotifyToggleOn(toggles_.front());
    }
    const std::vector<Toggle*> on = ActiveToggles();
    // With several on, the earliest registered one wins, even if switching off is allowed.
    if (on.size() > 1) NotifyToggleOn(GetFirstActiveToggle());
}

void ToggleGroup::Reflection::Register() {
    // SetAllTogglesOff goes through a lambda because a member pointer does not carry the default
    // argument.
    Reflect::Class<ToggleGroup>("ToggleGroup")
        .Base<UIBehaviour>()
        .Field("m_AllowSwitchOff", &ToggleGroup::allowSwitchOff_)
        .Property("allowSwitchOff", &ToggleGroup::allowSwitchOff, &ToggleGroup::SetAllowSwitchOff)
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
        .Method("GetFirstActiveToggle", &ToggleGroup::GetFirstActiveToggle)
        .Method("SetAllTogglesOff", [](ToggleGroup& g) { g.SetAllTogglesOff(); })
        .Method("EnsureValidState", &ToggleGroup::EnsureValidState);
}

void Toggle::Reflection::Register() {
    Reflect::Enum<ToggleTransition>("Toggle.ToggleTransition")
        .Value("None", ToggleTransition::None)
        .Value("Fade", ToggleTransition::Fade);
    // The m_ fields bind the members themselves, so writing m_IsOn bypasses Set and its event,
    // while the isOn property goes through it.
    Reflect::Class<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("m_IsOn", &Toggle::isOn_)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
        .Field("toggleTransition", &Toggle::toggleTransition_)
        .Field("m_Graphic", &Toggle::graphic_)
        .Property("graphic", &Toggle::graphic, &Toggle::SetGraphic)
        .Field("m_Group", &Toggle::group_)
        .Property("group", &Toggle::group, &Toggle::SetGroup);
    RegisterEventMember<Toggle>("Toggle", "onValueChanged", "m_OnValueChanged", &Toggle::onValueChanged_);
    ToggleGroup::Reflection::Register();
}

}  // namespace slg::platform
