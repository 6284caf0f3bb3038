// UIBehaviour: the base of the UI components (a script-like behaviour that is "active" while enabled on
// an active object).
#pragma once

#include "platform/runtime/MonoBehaviour.h"

namespace slg::platform {

class RectTransform;

class UIBehaviour : public MonoBehaviour {
public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    bool IsActive() const { return isActiveAndEnabled(); }
    // The object's RectTransform, nullptr when it has a plain Transform.
    RectTransform* rectTransform() const;
};

}  // namespace slg::platform
