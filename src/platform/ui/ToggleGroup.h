// ToggleGroup: toggles of which at most one is on; with allowSwitchOff off, exactly one stays on.
#pragma once

#include <vector>

#include "platform/ui/UIBehaviour.h"

namespace slg::platform {

class Toggle;

class ToggleGroup final : public UIBehaviour {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }

    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // With switching off forbidden, keeps exactly one toggle on.
    void EnsureValidState();
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

private:
    bool allowSwitchOff_ = false;
    std::vector<Toggle*> toggles_;
};

}  // namespace slg::platform
