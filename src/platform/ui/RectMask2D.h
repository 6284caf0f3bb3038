// RectMask2D: clips what lies beneath its object to its rectangle (shrunk by `padding`, left, bottom,
// right, top). Each maskable graphic beneath gets the clip rectangle on its canvas renderer, so only
// its pixels inside are drawn; graphics wholly outside are culled; UI ray casts outside the clip
// rectangle miss everything beneath it. Nested rectangle masks clip to the intersection.
#pragma once

#include <vector>

#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector4.h"
#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/UIBehaviour.h"

namespace slg::platform {

class Canvas;
class MaskableGraphic;

class RectMask2D final : public UIBehaviour, public ICanvasRaycastFilter {
  public:
    ~RectMask2D() override;

    const Vector4& padding() const { return padding_; }
    void SetPadding(const Vector4& padding) { padding_ = padding; }
    const Vector2& softness() const { return softness_; }
    void SetSoftness(const Vector2& softness) { softness_ = softness; }

    // The clip rectangle in the space of the root canvas (this mask's and every enclosing one's).
    Rect canvasRect() const;
    bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;
    // Hands the clip rectangle to the maskable graphics beneath it that no nearer mask clips, and
    // culls those that lie wholly outside it.
    void PerformClipping();
    // Uncull and unclip every maskable graphic, then clip under every enabled mask (the canvas update
    // runs it).
    static void PerformClippingAll();

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Unregister();

    Vector4 padding_;
    Vector2 softness_;
    bool registered_ = false;
};

}  // namespace slg::platform
