// LayerCamera: the camera the window canvases draw for: the camera of the object "UICamera", else the
// main camera (none when neither exists).
#pragma once

namespace slg::platform {
class Camera;
class Canvas;
}  // namespace slg::platform

namespace slg {

class LayerCamera {
  public:
    static platform::Camera* Find();
    // Gives the canvas that camera (a canvas drawn for a camera, when there is one).
    static void Apply(platform::Canvas& canvas);
};

}  // namespace slg
