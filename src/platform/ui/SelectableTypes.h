// SelectableTypes: how selectables show their states: transition kind, tint colours, swapped sprites,
// animation trigger names, and the navigation mode (kept for scripts; arrow-key navigation is not driven).
#pragma once

#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Sprite.h"
#include "platform/core/Color.h"

namespace slg::platform {

// Plain data that Selectable reads when it shows a state: the transition kind decides whether the
// colours, the sprites or the trigger names are used.
enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
// The numbers are not a priority: Selectable ranks Pressed above Selected although its value is
// lower.
enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    Color selectedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    // Multiplies the whole tint, alpha included if Color's product covers it.
    float colorMultiplier = 1.0f;
    // Passed as the fade duration for ordinary changes; instant transitions use 0 instead.
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
};

// There is no entry for Normal, because that state empties the override sprite.
struct SpriteState {
    AssetRef<Sprite> highlightedSprite;
    AssetRef<Sprite> pressedSprite;
    AssetRef<Sprite> selectedSprite;
    AssetRef<Sprite> disabledSprite;
};

struct AnimationTriggers {
    std::string normalTrigger = "Normal";
    std::string highlightedTrigger = "Highlighted";
    std::string pressedTrigger = "Pressed";
    std::string selectedTrigger = "Selected";
    std::string disabledTrigger = "Disabled";
};

struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    // Any mode other than None lets a left press select the control.
    Mode mode = Mode::Automatic;
    static Navigation defaultNavigation() { return {}; }
};

}  // namespace slg::platform
