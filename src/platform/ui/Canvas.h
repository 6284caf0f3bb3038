// Canvas: the root of a UI drawing. A root canvas in screen space is sized to the screen (or its
// camera's view) divided by its scale factor and placed over it; a canvas under another canvas draws as
// part of it unless it overrides sorting. Canvases draw in sorting-layer order, then by sorting order.
// While any canvas is enabled, the canvases lay out and rebuild their graphics once per frame before
// cameras render.
#pragma once

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/scene/Behaviour.h"
#include "platform/core/Ref.h"

namespace slg::platform {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class RectTransform;

class Canvas final : public Behaviour {
  public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    // The camera of a ScreenSpaceCamera or WorldSpace canvas (nullptr for overlay canvases, and when
    // none is set).
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance) { planeDistance_ = distance; }
    bool pixelPerfect() const;
    void SetPixelPerfect(bool perfect) { pixelPerfect_ = perfect; }

    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool override) { overrideSorting_ = override; }
    // A nested canvas that does not override sorting takes its sort group's values.
    int sortingOrder() const;
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    int sortingLayerID() const;
    void SetSortingLayerID(int id);
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int targetDisplay() const { return targetDisplay_; }
    void SetTargetDisplay(int display) { targetDisplay_ = display; }

    // Set by the canvas scaler; nested canvases use their root's.
    float scaleFactor() const;
    void SetScaleFactor(float factor);
    float referencePixelsPerUnit() const;
    void SetReferencePixelsPerUnit(float pixels) { referencePixelsPerUnit_ = pixels; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas whose sorting this one draws with: itself when root or overriding, else its parent's.
    Canvas* sortGroup() const;
    // Position among the enabled root overlay canvases drawn in order (the last draws on top).
    int renderOrder() const;
    // The screen area the canvas covers, in pixels.
    Rect pixelRect() const;

    // Sizes and places a root screen-space canvas over the screen or its camera's view.
    void UpdateRootTransform();

    // Lays out and rebuilds every canvas now (instead of waiting for the frame's render step).
    static void ForceUpdateCanvases();
    // Enabled canvases in creation order.
    static std::vector<Canvas*> allCanvases();

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnEnable() override;
    void OnDisable() override;
    bool ReceivesFrameCallbacks() const override { return false; }

  private:
    Canvas* ParentCanvas() const;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    bool pixelPerfect_ = false;
    bool overrideSorting_ = false;
    int sortingOrder_ = 0;
    int sortingLayerID_ = 0;
    int targetDisplay_ = 0;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
    bool retained_ = false;
};

}  // namespace slg::platform
