// CanvasUpdateRegistry: the canvases' per-frame update, run before cameras render: root canvases are
// scaled and placed, layouts rebuilt, graphics whose content or rectangle changed rebuilt, rectangle
// masks clip, and colour fades advance. It also knows the draw order of graphics.
#pragma once

#include <vector>

#include "platform/core/Color.h"

namespace slg::platform {

class Canvas;
class Graphic;
class ICanvasElement;

class CanvasUpdateRegistry {
  public:
    // With stepTweens the colour fades advance by this frame's time (the frame's own update does that).
    static void PerformUpdate(bool stepTweens);

    // Queues an element for the next update's layout phases (pre-layout, layout, post-layout). An
    // element queued during a rebuild waits for the next update. False when it was already queued.
    static bool RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
    // True while the layout phases run.
    static bool IsRebuildingLayout();

    // The graphics a sort group draws, in draw order (nested canvases that override sorting are their
    // own groups and left out).
    static std::vector<Graphic*> DrawOrder(const Canvas& sortGroup);
    // A graphic's index in its sort group's draw order, -1 when it is not drawn.
    static int DepthOf(const Graphic& graphic);

    static void StartColorTween(Graphic* graphic, const Color& target, float duration, bool ignoreTimeScale,
                                bool useAlpha, bool useRGB);
    static int activeTweenCount();
};

}  // namespace slg::platform
