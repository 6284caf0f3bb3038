// SpriteAtlas: an ".atlas" entry, named sprite rectangles over one texture, looked up by sprite name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Sprite.h"

namespace slg::platform {

class SpriteAtlas : public Asset {
  public:
    // Reads the ".atlas" JSON over `texture`:
    // {"sprites": [{"name": "a", "rect": [x, y, w, h], "pivot": [0.5, 0.5], "pixelsPerUnit": 100,
    // "border": [l, b, r, t]}]}. Throws AssetError for a repeated sprite name or a bad rect.
    static std::shared_ptr<SpriteAtlas> Decode(const std::string& name, const std::vector<uint8_t>& bytes,
                                               std::shared_ptr<Texture2D> texture);

    SpriteAtlas(std::string name, std::shared_ptr<Texture2D> texture)
        : Asset(std::move(name)), texture_(std::move(texture)) {}
    const char* TypeName() const override { return "SpriteAtlas"; }

    void Add(std::shared_ptr<Sprite> sprite);

    AssetRef<Texture2D> texture() const { return AssetRef<Texture2D>(texture_); }
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    // The sprite of that name, or none.
    AssetRef<Sprite> GetSprite(const std::string& spriteName) const;
    // All sprites in file order.
    std::vector<AssetRef<Sprite>> GetSprites() const;
    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }

    std::vector<const Asset*> References() const override;

  protected:
    void ReleaseData() override;

  private:
    std::shared_ptr<Texture2D> texture_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
};

}  // namespace slg::platform
