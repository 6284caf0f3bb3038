// Sprite: geometry derived from the rect, pivot and scale.
#include "platform/assets/Sprite.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include "platform/assets/AssetError.h"

namespace slg::platform {

// Describes a rectangle cut from a shared texture and derives its size, centre and texture
// coordinates from it. The constructor stores its arguments unchecked; Create does the checking,
// which keeps the rect inside the texture and the scale positive for the divisions in bounds and
// uvRect. Both are computed anew on each call. References reports the texture, so that Resources
// keeps it while the sprite is in use.
Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
               float pixelsPerUnit, const Vector4& border)
    : Asset(std::move(name)),
      texture_(std::move(texture)),
      rect_(rect),
      normalizedPivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      border_(border) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, std::string name, const Vector4& border) {
    if (!texture || texture->IsDestroyed()) throw AssetError("sprite " + name + ": no texture");
    // Touching the far edge is allowed: in a texture 256 wide, x 192 with width 64 ends at exactly
    // 256 and passes.
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > static_cast<float>(texture->width()) ||
        rect.y + rect.height > static_cast<float>(texture->height())) {
        throw AssetError("sprite " + name + ": rect lies outside its " + std::to_string(texture->width()) + "x" +
                         std::to_string(texture->height()) + " texture");
    }
    // Written as a negated comparison so that NaN is refused too; a test for <= 0 would let it
    // through.
    if (!(pixelsPerUnit > 0)) throw AssetError("sprite " + name + ": pixels per unit must be positive");
    // Has to happen before the next statement moves the texture away.
    if (name.empty()) name = texture->name();
    return std::shared_ptr<Sprite>(new Sprite(std::move(name), std::move(texture), rect, pivot, pixelsPerUnit, border));
}

Bounds Sprite::bounds() const {
    const Vector3 size(rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0.0f);
    // The centre is measured from the pivot. A 100 by 50 rect at 100 pixels per unit has size 1 by
    // 0.5; pivot (0, 0) puts the centre at (0.5, 0.25), and pivot (0.5, 0.5) puts it at the
    // origin.
    const Vector3 center((0.5f - normalizedPivot_.x) * size.x, (0.5f - normalizedPivot_.y) * size.y, 0.0f);
    return Bounds(center, size);
}

Rect Sprite::uvRect() const {
    if (!texture_) return {};
    const auto w = static_cast<float>(texture_->width());
    const auto h = static_cast<float>(texture_->height());
    // Scales pixels to fractions of the texture: in a width of 256, x 64 and width 32 become 0.25
    // and 0.125.
    return Rect(rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h);
}

std::vector<const Asset*> Sprite::References() const {
    // The list must not contain null, since the marking in Resources calls References on each
    // pointer it gets.
    if (!texture_) return {};
    return {texture_.get()};
}

void RegisterSprite() {
    Reflect::Class<Sprite>("Sprite")
        .Base<Asset>()
        .Property("texture", &Sprite::texture)
        .Property("rect", [](const Sprite& s) { return s.rect(); })
        .Property("pivot", &Sprite::pivot)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .Property("border", [](const Sprite& s) { return s.border(); })
        .Property("bounds", &Sprite::bounds)
        .Property("uvRect", &Sprite::uvRect);
}

}  // namespace slg::platform
