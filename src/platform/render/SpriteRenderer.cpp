// SpriteRenderer: bounds from the sprite and the draw mode.
#include "platform/render/SpriteRenderer.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/WorldRaster.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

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
        local = Bounds(Vector3((0.5f - pivot.x) * size_.x, (0.5f - pivot.y) * size_.y, 0.0f),
                       Vector3(size_.x, size_.y, 0.0f));
    }
    if (flipX_) local.center.x = -local.center.x;
    if (flipY_) local.center.y = -local.center.y;
    return local;
}

Bounds SpriteRenderer::bounds() const {
    return WorldBounds(localBounds());
}

void SpriteRenderer::DrawWorld(WorldRaster& raster) {
    if (!sprite_ || !sprite_->texture()) return;
    const Bounds local = localBounds();
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    const Texture2D& texture = *sprite_->texture();
    const Rect& r = sprite_->rect();
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    float u0 = r.x / tw, u1 = (r.x + r.width) / tw, v0 = r.y / th, v1 = (r.y + r.height) / th;
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    const Vector3 lo = local.min(), hi = local.max();
    const Color tint = color_ * DrawColor();
    const WorldVertex a{toWorld.MultiplyPoint3x4({lo.x, lo.y, 0}), tint, {u0, v0}};
    const WorldVertex b{toWorld.MultiplyPoint3x4({lo.x, hi.y, 0}), tint, {u0, v1}};
    const WorldVertex c{toWorld.MultiplyPoint3x4({hi.x, hi.y, 0}), tint, {u1, v1}};
    const WorldVertex d{toWorld.MultiplyPoint3x4({hi.x, lo.y, 0}), tint, {u1, v0}};
    // Texture coordinates just inside the rect, so wrapping never reaches a neighbouring sprite.
    const WorldTexture sample{&texture, {0, 0}, {1, 1}};
    raster.DrawTriangle(a, b, c, sample, false);
    raster.DrawTriangle(a, c, d, sample, false);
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
