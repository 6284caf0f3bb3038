// WorldRenderer: the world picture of a camera, drawn on the CPU into the camera's target. Every
// enabled renderer on an active object whose layer is in the camera's culling mask draws itself
// through Renderer::DrawWorld: opaque ones (render queue below 2500) first with the depth buffer,
// then the rest by sorting layer, sorting order and distance (far first), blended. Debug lines come
// last when asked for. A new kind of renderer takes part by deriving from Renderer and overriding
// DrawWorld (and renderQueue when it is transparent). Off by default: a frame then costs nothing.
#pragma once

namespace slg::platform {

class Camera;

class WorldRenderer {
  public:
    // Opaque renderers draw before transparent ones; queues at or above this are transparent.
    static constexpr int kTransparentQueue = 2500;

    // Draws every camera's world picture during each frame's render while on.
    static void SetDrawEveryFrame(bool draw);
    static bool drawEveryFrame();
    // Debug::DrawLine lines in the pictures (off by default, as in a player build).
    static void SetDrawDebugLines(bool draw);
    static bool drawDebugLines();

    // The camera's world picture into its active target (inside its pixel rect), over what is there.
    // Gives the number of renderers drawn.
    static int Draw(Camera& camera);
};

void RegisterWorldRenderer();

}  // namespace slg::platform
