// SpriteRenderer: draws a sprite in the world, tinted by `color`, optionally mirrored; in sliced or
// tiled draw mode it covers `size` (world units) instead of the sprite's own size.
#pragma once

#include "platform/assets/AssetRef.h"
#include "platform/assets/Sprite.h"
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/render/Renderer.h"

namespace slg::platform {

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

class SpriteRenderer final : public Renderer {
  public:
    const AssetRef<Sprite>& sprite() const { return sprite_; }
    // Assigning a sprite in simple mode takes its size.
    void SetSprite(AssetRef<Sprite> sprite);
    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }
    SpriteDrawMode drawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode mode) { drawMode_ = mode; }
    const Vector2& size() const { return size_; }
    void SetSize(const Vector2& size) { size_ = size; }

    // The sprite's (or, sliced and tiled, the size's) box under the transform; flips mirror it round
    // the pivot.
    Bounds localBounds() const;
    Bounds bounds() const override;
    // A quad of the sprite's rectangle under the transform, tinted by `color` and the draw colour.
    void DrawWorld(WorldRaster& raster) override;
    int renderQueue() const override { return 3000; }

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  private:
    AssetRef<Sprite> sprite_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool flipX_ = false;
    bool flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vector2 size_{1.0f, 1.0f};
};

}  // namespace slg::platform
