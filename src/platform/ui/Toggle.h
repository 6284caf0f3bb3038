// Toggle: an on/off control. Clicking flips it (while interactable) and raises onValueChanged; its
// graphic (the check mark) fades in when on and out when off. In a toggle group, turning one on turns
// the others off, and the group may forbid turning the last one off.
#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/events/UnityEvent.h"

namespace slg::platform {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    enum class ToggleTransition { None = 0, Fade = 1 };
    using ToggleEvent = UnityEvent<bool>;

    ~Toggle() override;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleTransition toggleTransition() const { return toggleTransition_; }
    void SetToggleTransition(ToggleTransition t) { toggleTransition_ = t; }
    Graphic* graphic() const;
    void SetGraphic(Graphic* graphic);
    ToggleGroup* group() const;
    void SetGroup(ToggleGroup* group);
    ToggleEvent& onValueChanged() { return *onValueChanged_; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void InternalToggle();
    void PlayEffect(bool instant);
    void SetToggleGroup(ToggleGroup* group, bool setMember);

    bool isOn_ = false;
    ToggleTransition toggleTransition_ = ToggleTransition::Fade;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
    std::shared_ptr<ToggleEvent> onValueChanged_ = std::make_shared<ToggleEvent>();
};

}  // namespace slg::platform
