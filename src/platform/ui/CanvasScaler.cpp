// CanvasScaler: the scale factor formulas.
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/Canvas.h"

namespace slg::platform {

namespace {

// Dots per unit of length: a factor of dpi / this makes one canvas unit one physical unit.
float TargetDpi(CanvasScaler::Unit unit) {
    // The result is how many of the unit make an inch, so at 96 dpi Millimeters gives 96 / 25.4,
    // about 3.78 pixels for one canvas unit.
    switch (unit) {
        case CanvasScaler::Unit::Centimeters:
            return 2.54f;
        case CanvasScaler::Unit::Millimeters:
            return 25.4f;
        case CanvasScaler::Unit::Inches:
            return 1.0f;
        case CanvasScaler::Unit::Points:
            return 72.0f;
        case CanvasScaler::Unit::Picas:
            return 6.0f;
    }
    // Reached only by a value outside the enum, which then counts as points.
    return 72.0f;
}

}  // namespace

// Reads only the settings and the given size, apart from the physical mode, which also asks Screen
// for its density; nothing is applied to the canvas here.
float CanvasScaler::ComputeScaleFactor(const Vector2& screen) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            // The reference sizes are divisors below, so a zero or negative one falls back to an
            // unscaled canvas.
            if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
            switch (screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // Blending in log space keeps a 2x wider and 2x narrower screen symmetric.
                    const float logWidth = std::log2(screen.x / referenceResolution.x);
                    const float logHeight = std::log2(screen.y / referenceResolution.y);
                    // With a reference of 800x600 and a screen of 1600x600 the logs are 1 and 0; a
                    // match of 0.5 blends them to 0.5, and 2 to that power is about 1.41.
                    const float blend = Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight);
                    return std::pow(2.0f, blend);
                }
                case ScreenMatchMode::Expand:
                    // The smaller ratio keeps the whole reference area on the screen: 1600x600
                    // against 800x600 gives min(2, 1) = 1.
                    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
                case ScreenMatchMode::Shrink:
                    // The larger ratio lets the reference area overflow one axis: the same screen
                    // gives max(2, 1) = 2.
                    return std::max(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
            }
            return 1.0f;
        }
        case ScaleMode::ConstantPhysicalSize: {
            // A density of zero or less counts as unknown and is replaced by the fallback setting.
            const float dpi = Screen::dpi() > 0.0f ? Screen::dpi() : fallbackScreenDPI;
            return dpi / TargetDpi(physicalUnit);
        }
    }
    return 1.0f;
}

// Runs from OnEnable, from Update and from the canvas update before rendering, so it must give the
// same result when repeated within a frame.
void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    // The canvas update calls this without looking at the scaler's own state, so the enabled check
    // here is what stops a disabled scaler from changing the canvas.
    if (!canvas || !canvas->isRootCanvas() || !isActiveAndEnabled()) return;
    // A world space canvas has no screen to fit, so the scale mode is ignored and the two density
    // settings are passed on directly.
    if (canvas->renderMode() == RenderMode::WorldSpace) {
        canvas->SetScaleFactor(dynamicPixelsPerUnit);
        canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit);
        return;
    }
    const Rect area = canvas->pixelRect();
    canvas->SetScaleFactor(ComputeScaleFactor({area.width, area.height}));
    float pixelsPerUnit = referencePixelsPerUnit;
    // With the defaults and Points this gives 100 * 72 / 96 = 75. A sprite density of zero or less
    // would be an unusable divisor, so the plain setting stays.
    if (uiScaleMode == ScaleMode::ConstantPhysicalSize && defaultSpriteDPI > 0.0f)
        pixelsPerUnit = referencePixelsPerUnit * TargetDpi(physicalUnit) / defaultSpriteDPI;
    canvas->SetReferencePixelsPerUnit(pixelsPerUnit);
    // Comes last so that the root transform is worked out from the factor just set.
    canvas->UpdateRootTransform();
}

// The strings stand apart from the C++ identifiers, so renaming a member leaves its registered
// name unchanged.
void CanvasScaler::Reflection::Register() {
    Reflect::Enum<ScaleMode>("CanvasScaler.ScaleMode")
        .Value("ConstantPixelSize", ScaleMode::ConstantPixelSize)
        .Value("ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize)
        .Value("ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize);
    Reflect::Enum<ScreenMatchMode>("CanvasScaler.ScreenMatchMode")
        .Value("MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight)
        .Value("Expand", ScreenMatchMode::Expand)
        .Value("Shrink", ScreenMatchMode::Shrink);
    Reflect::Enum<Unit>("CanvasScaler.Unit")
        .Value("Centimeters", Unit::Centimeters)
        .Value("Millimeters", Unit::Millimeters)
        .Value("Inches", Unit::Inches)
        .Value("Points", Unit::Points)
        .Value("Picas", Unit::Picas);
    Reflect::Class<CanvasScaler>("CanvasScaler")
        .Base<UIBehaviour>()
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("physicalUnit", &CanvasScaler::physicalUnit)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
        .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI)
        .Field("dynamicPixelsPerUnit", &CanvasScaler::dynamicPixelsPerUnit)
        .Method("Handle", &CanvasScaler::Handle);
}

}  // namespace slg::platform
