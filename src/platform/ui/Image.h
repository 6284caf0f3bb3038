// Image: draws a sprite (or its colour alone without one) in its rectangle:
//   Simple  the sprite stretched over the rectangle, or fitted inside it with preserveAspect;
//   Sliced  nine-sliced by the sprite's border (corners keep their size);
//   Tiled   the sprite's centre repeated at its own size, inside the sliced border;
//   Filled  a part of the sprite: horizontal or vertical from an edge, or a radial sweep (90, 180,
//           360 degrees) from an origin, clockwise or not, as far as fillAmount (0..1).
// With an alpha threshold, ray casts hit only where the sprite is at least that opaque.
#pragma once

#include "platform/assets/AssetRef.h"
#include "platform/assets/Sprite.h"
#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/MaskableGraphic.h"
#include "platform/ui/layout/ILayoutElement.h"

namespace slg::platform {

class Image : public MaskableGraphic, public ICanvasRaycastFilter, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Origins: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial90 BottomLeft 0, TopLeft 1,
    // TopRight 2, BottomRight 3; Radial180 Bottom 0, Left 1, Top 2, Right 3; Radial360 Bottom 0,
    // Right 1, Top 2, Left 3.

    const AssetRef<Sprite>& sprite() const { return sprite_; }
    void SetSprite(AssetRef<Sprite> sprite);
    // Shown instead of `sprite` while set (selectable sprite swaps use it).
    const AssetRef<Sprite>& overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(AssetRef<Sprite> sprite);
    AssetRef<Sprite> activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    Type type() const { return type_; }
    void SetType(Type type);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve);
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool fill);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise);
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float multiplier);
    float alphaHitTestMinimumThreshold() const { return alphaHitTestMinimumThreshold_; }
    void SetAlphaHitTestMinimumThreshold(float threshold) { alphaHitTestMinimumThreshold_ = threshold; }
    bool hasBorder() const;
    // Sprite pixels per canvas unit (the sprite's pixels per unit over the canvas's reference).
    float pixelsPerUnit() const;

    AssetRef<Asset> mainTexture() const override;
    // The sprite's pixel size in canvas units.
    void SetNativeSize() override;
    bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void GenerateSimple(VertexHelper& vh) const;
    void GenerateSliced(VertexHelper& vh) const;
    void GenerateTiled(VertexHelper& vh) const;
    void GenerateFilled(VertexHelper& vh) const;
    void GenerateRadial(VertexHelper& vh, const Rect& rect, const Rect& uv) const;
    Rect DrawingRect(bool preserveAspect) const;
    Vector4 AdjustedBorders(Vector4 border, const Rect& adjusted) const;

    AssetRef<Sprite> sprite_;
    AssetRef<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    float pixelsPerUnitMultiplier_ = 1.0f;
    float alphaHitTestMinimumThreshold_ = 0.0f;
};

}  // namespace slg::platform
