// GraphicRaycaster: hits the graphics of its canvas under a pointer: ray-cast targets that are active,
// not culled, contain the point (less their padding) and pass every filter above them (canvas groups,
// masks, image alpha). Results come topmost first (latest drawn). Graphics turned away from the viewer
// are skipped with ignoreReversedGraphics; with blocking objects, 3D colliders (and 2D shapes) in front
// of a camera canvas hide what lies behind them.
#pragma once

#include "platform/ui/events/BaseRaycaster.h"

namespace slg::platform {

class Canvas;

class GraphicRaycaster final : public BaseRaycaster {
public:
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

    bool ignoreReversedGraphics = true;
    BlockingObjects blockingObjects = BlockingObjects::None;
    int blockingMask = -1;

    void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
    // None for an overlay canvas; else the canvas's camera, or the main camera.
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
    Canvas* canvas() const;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };
};

// PhysicsRaycaster: hits 3D colliders under a pointer through the camera on its object, nearest first,
// within the camera's clip range and culling mask (and its own eventMask).
class PhysicsRaycaster final : public BaseRaycaster {
public:
    int eventMask = -1;
    // At most this many hits per cast (0: unbounded).
    int maxRayIntersections = 0;

    void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
    Camera* eventCamera() const override;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };
};

}  // namespace slg::platform
