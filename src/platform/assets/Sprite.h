// Sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale (UI images, map units).
#pragma once

#include <memory>
#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Texture2D.h"
#include "platform/core/Bounds.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector4.h"

namespace slg::platform {

class Sprite : public Asset {
  public:
    // `rect` in texture pixels from the lower left corner; `pivot` normalised inside the rect
    // (0.5, 0.5 is the centre); `border` is left, bottom, right, top in pixels (nine-slicing).
    // Throws AssetError when the rect does not lie inside the texture or pixelsPerUnit is not positive.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot, float pixelsPerUnit = 100.0f,
                                          std::string name = {}, const Vector4& border = {});

    const char* TypeName() const override { return "Sprite"; }

    AssetRef<Texture2D> texture() const { return AssetRef<Texture2D>(texture_); }
    const Rect& rect() const { return rect_; }
    // The pivot in pixels from the rect's lower left corner.
    Vector2 pivot() const { return {normalizedPivot_.x * rect_.width, normalizedPivot_.y * rect_.height}; }
    const Vector2& normalizedPivot() const { return normalizedPivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& border() const { return border_; }
    // The sprite's extent in world units around its pivot.
    Bounds bounds() const;
    // The rect as texture coordinates (0..1), for meshes that draw the sprite.
    Rect uvRect() const;

    std::vector<const Asset*> References() const override;

  protected:
    void ReleaseData() override { texture_.reset(); }

  private:
    Sprite(std::string name, std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
           float pixelsPerUnit, const Vector4& border);

    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 normalizedPivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

}  // namespace slg::platform
