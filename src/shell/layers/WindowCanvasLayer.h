// WindowCanvasLayer: the parent of the game's window canvases. Each child canvas draws above the ones
// before it: child i (in sibling order) gets draw order baseOrder + orderStep() * i.
#pragma once

#include "platform/core/Ref.h"
#include "platform/runtime/Coroutine.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg::platform {
class Canvas;
class SceneObject;
}  // namespace slg::platform

namespace slg {

class WindowCanvasLayer : public platform::MonoBehaviour {
  public:
    // Draw order of the first child canvas.
    int baseOrder = 20;

    // Makes `go` a window canvas of this layer: parented without keeping its world position, with a
    // canvas and a graphic ray caster when it has none; one frame later (when its canvas still exists)
    // it sorts on its own in the sorting layer "UI" and the draw orders are reassigned.
    void AddNewCanvasChild(platform::SceneObject* go);
    // Reassigns the child canvases' draw orders; a child without a canvas keeps its place in the count.
    void UpdateMask();

  protected:
    virtual int orderStep() const = 0;

  private:
    platform::Coroutine SortOnItsOwnNextFrame(platform::Ref<platform::Canvas> canvas);
};

}  // namespace slg
