// Graphic: the base of everything a canvas draws (images, labels, raw images). It builds its mesh
// (OnPopulateMesh, then every mesh effect on its object) when something it shows changed or its
// rectangle moved, once per frame before rendering or on demand through mesh(). A graphic is hit by UI
// ray casts when it is a ray-cast target, active, under a canvas, and no filter above it (canvas
// groups, masks) refuses the point.
#pragma once

#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Material.h"
#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector4.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/VertexHelper.h"

namespace slg::platform {

class Canvas;
class CanvasRenderer;
class Camera;

class Graphic : public UIBehaviour {
public:
    ~Graphic() override;

    const Color& color() const { return color_; }
    void SetColor(const Color& color);
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    // Left, bottom, right, top; positive values shrink the ray-cast area.
    const Vector4& raycastPadding() const { return raycastPadding_; }
    void SetRaycastPadding(const Vector4& padding) { raycastPadding_ = padding; }

    // The assigned material, or the default UI material.
    AssetRef<Material> material() const;
    void SetMaterial(AssetRef<Material> material);
    static AssetRef<Material> defaultGraphicMaterial();
    // The texture it draws with: a Texture2D, a RenderTexture or none.
    virtual AssetRef<Asset> mainTexture() const { return {}; }

    // The nearest enabled canvas at or above this object.
    Canvas* canvas() const;
    CanvasRenderer* canvasRenderer() const;
    // Draw order inside its canvas's sort group (later draws on top); -1 when not drawn.
    int depth() const;

    void SetAllDirty();
    void SetVerticesDirty();
    void SetMaterialDirty();
    // Asks the layout to run again (content sizes may have changed).
    void SetLayoutDirty();
    bool IsVerticesDirty() const { return verticesDirty_; }
    // Builds the mesh when dirty or when the rectangle changed.
    void Rebuild();
    // The built mesh (built first when needed).
    const VertexHelper& mesh();

    // Whether a ray cast at the point may hit this graphic (the filters above it agree).
    virtual bool Raycast(const Vector2& screenPoint, Camera* eventCamera) const;
    Rect GetPixelAdjustedRect() const;
    Vector2 PixelAdjustPoint(const Vector2& point) const;

    // Fades the canvas renderer's tint towards the colour over `duration` seconds (at once for 0).
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    virtual void SetNativeSize() {}

    // Enabled graphics in enable order.
    static const std::vector<Graphic*>& allGraphics();

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    Graphic() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Fills the mesh; the base draws the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);

    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget_ = true;
    Vector4 raycastPadding_;
    AssetRef<Material> material_;

private:
    void Unregister();

    VertexHelper mesh_;
    bool verticesDirty_ = true;
    bool materialDirty_ = true;
    bool registered_ = false;
    Rect builtRect_{0, 0, -1, -1};
};

}  // namespace slg::platform
