// LayoutRebuilder: runs layouts. A layout root is the highest rectangle reached from a controller by
// climbing through parents that are layout groups. A rebuild computes sizes bottom-up and places
// rectangles top-down, horizontally first, then vertically. The frame's canvas update lays out the
// roots marked for rebuild and the roots of enabled controllers whose inputs changed since their last
// layout (children, active flags, rectangle sizes and anchors, scales, the controllers' settings: a
// digest taken after each layout tells); unchanged roots are left alone. ForceRebuildLayoutImmediate
// does one root at once.
#pragma once

#include <vector>

namespace slg::platform {

class Component;
class RectTransform;

class LayoutRebuilder {
  public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Queues the root of `rect` for the next canvas update.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Every queued root and the root of every enabled controller.
    static void RebuildAll();
    // The layout root for a rectangle (itself when no group is above it).
    static RectTransform* LayoutRootOf(RectTransform* rect);

    // Controllers (groups and fitters) announce themselves while enabled.
    static void RegisterController(Component* controller);
    static void UnregisterController(Component* controller);

  private:
    static void Rebuild(RectTransform* root);
};

}  // namespace slg::platform
