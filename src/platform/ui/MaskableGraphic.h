// MaskableGraphic: a graphic that masks (Mask, RectMask2D) above it can clip.
#pragma once

#include "platform/ui/Graphic.h"

namespace slg::platform {

class MaskableGraphic : public Graphic {
public:
    bool maskable() const { return maskable_; }
    void SetMaskable(bool maskable) { maskable_ = maskable; }
    // True when a Mask on the same object uses this graphic as its shape.
    bool isMaskingGraphic() const;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    bool maskable_ = true;
};

}  // namespace slg::platform
