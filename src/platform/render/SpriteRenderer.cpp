// SpriteRenderer: bounds from the sprite and the draw mode.
#include "platform/render/SpriteRenderer.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Works out the box a sprite covers, first in the object's own space and then through WorldBounds.
// In simple mode the box is the sprite's own bounds, and SetSprite copies their width and height
// into size_; in the other modes size_ sets the box and a new sprite leaves it alone.
void SpriteRenderer::SetSprite(AssetRef<Sprite> sprite) {
    sprite_ = std::move(sprite);
    if (sprite_ && drawMode_ == SpriteDrawMode::Simple) {
        const Vector3 s = sprite_->bounds().size();
        size_ = {s.x, s.y};
    }
}

Bounds SpriteRenderer::localBounds() const {
    if (!sprite_) return Bounds();
    Bounds local = sprite_->bounds();
    if (drawMode_ != SpriteDrawMode::Simple) {
        // The pivot stays where the sprite's pivot is, relative to the new size.
        const Vector2 pivot = sprite_->normalizedPivot();
        // The pivot is the origin, so the centre lies (0.5 - pivot) times the size away from it:
        // pivot (0, 0) with size (2, 4) gives centre (1, 2).
        local = Bounds(Vector3((0.5f - pivot.x) * size_.x, (0.5f - pivot.y) * size_.y, 0.0f),
                       Vector3(size_.x, size_.y, 0.0f));
    }
    // Mirroring round the origin only moves the centre, as the extent is symmetric: (1, 2) becomes
    // (-1, 2).
    if (flipX_) local.center.x = -local.center.x;
    if (flipY_) local.center.y = -local.center.y;
    return local;
}

Bounds SpriteRenderer::bounds() const {
    return WorldBounds(localBounds());
}

void SpriteRenderer::Reflection::Register() {
    Reflect::Enum<SpriteDrawMode>("SpriteDrawMode")
        .Value("Simple", SpriteDrawMode::Simple)
        .Value("Sliced", SpriteDrawMode::Sliced)
        .Value("Tiled", SpriteDrawMode::Tiled);
    Reflect::Class<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Field("m_Sprite", &SpriteRenderer::sprite_)
        .Property(
            "sprite", [](const SpriteRenderer& r) { return r.sprite(); }, &SpriteRenderer::SetSprite)
        .Field("color", &SpriteRenderer::color_)
        .Field("flipX", &SpriteRenderer::flipX_)
        .Field("flipY", &SpriteRenderer::flipY_)
        .Field("drawMode", &SpriteRenderer::drawMode_)
        .Field("size", &SpriteRenderer::size_)
        .Property("localBounds", &SpriteRenderer::localBounds);
}

}  // namespace slg::platform
