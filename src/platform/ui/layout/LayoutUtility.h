// LayoutUtility: the sizes a rectangle asks for, combined over the layout elements on its object: the
// highest layout priority with an opinion wins; among equals the largest value.
#pragma once

namespace slg::platform {

class RectTransform;

class LayoutUtility {
public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* rect);
    // Never below the minimum width.
    static float GetPreferredWidth(const RectTransform* rect);
    static float GetFlexibleWidth(const RectTransform* rect);
    static float GetMinHeight(const RectTransform* rect);
    static float GetPreferredHeight(const RectTransform* rect);
    static float GetFlexibleHeight(const RectTransform* rect);
};

}  // namespace slg::platform
