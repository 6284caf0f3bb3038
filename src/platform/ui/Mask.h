// Mask: clips what lies beneath its object to the shape of its graphic; UI ray casts outside its
// rectangle miss everything beneath it. showMaskGraphic says whether the shape itself is drawn.
#pragma once

#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/UIBehaviour.h"

namespace slg::platform {

class Graphic;

class Mask final : public UIBehaviour, public ICanvasRaycastFilter {
public:
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool show) { showMaskGraphic_ = show; }
    Graphic* graphic() const;
    // Active with a graphic to take its shape from.
    bool MaskEnabled() const;
    bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

private:
    bool showMaskGraphic_ = true;
};

}  // namespace slg::platform
