// CanvasRenderer: the drawing state a graphic hands to its canvas: a tint colour (what colour
// transitions fade), an alpha, whether it is culled (clipped away entirely by a RectMask2D) and the
// rectangle, in the root canvas's space, that its pixels are clipped to (what a RectMask2D above it
// leaves visible).
#pragma once

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/scene/Component.h"

namespace slg::platform {

class CanvasRenderer final : public Component {
  public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    // The alpha with the canvas groups above applied.
    float GetInheritedAlpha() const;
    bool cull() const { return cull_; }
    void SetCull(bool cull) { cull_ = cull; }
    bool cullTransparentMesh() const { return cullTransparentMesh_; }
    void SetCullTransparentMesh(bool cull) { cullTransparentMesh_ = cull; }
    // Pixels outside `rect` (root canvas space) are not drawn until clipping is disabled again.
    void EnableRectClipping(const Rect& rect);
    void DisableRectClipping();
    bool hasRectClipping() const { return hasRectClipping_; }
    const Rect& clipRect() const { return clipRect_; }

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    bool ReceivesFrameCallbacks() const override { return false; }

  private:
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool cull_ = false;
    bool cullTransparentMesh_ = false;
    bool hasRectClipping_ = false;
    Rect clipRect_;
};

}  // namespace slg::platform
