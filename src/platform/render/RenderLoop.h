// RenderLoop: the engine's render step, run each frame after all updates while any camera or canvas is
// enabled: the "before rendering" callbacks (canvases lay out and rebuild there), then every enabled
// camera renders in depth order, then the "after rendering" callbacks run and unused temporary render
// textures are freed.
#pragma once

#include <functional>

namespace slg::platform {

class RenderLoop {
  public:
    // Cameras and canvases hold the loop while enabled; the frame hook exists only while held.
    static void Retain();
    static void Release();
    static int retainCount();

    // Called at the start of every render step, in registration order (the canvases' update).
    static int AddBeforeRender(std::function<void()> callback);
    static void RemoveBeforeRender(int id);
    // Called after the cameras rendered (overlay drawing onto the screen).
    static int AddAfterRender(std::function<void()> callback);
    static void RemoveAfterRender(int id);

    // One render step now (the frame hook calls it).
    static void RenderFrame();
};

}  // namespace slg::platform
