// CanvasScaler: sets its root canvas's scale factor every frame: a fixed factor, a factor that fits a
// reference resolution to the screen (matching width, height or a blend in log space, or expanding or
// shrinking to fit), or a factor from the screen's physical density.
#pragma once

#include "platform/core/Vector2.h"
#include "platform/ui/UIBehaviour.h"

namespace slg::platform {

class Canvas;

class CanvasScaler final : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float referencePixelsPerUnit = 100.0f;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0.0f;
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;
    float dynamicPixelsPerUnit = 1.0f;

    // Applies the mode to the canvas now (root canvases only).
    void Handle();
    // The factor the current settings give for a screen of that size.
    float ComputeScaleFactor(const Vector2& screenSize) const;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    void Update() override { Handle(); }
    void OnEnable() override { Handle(); }
};

}  // namespace slg::platform
