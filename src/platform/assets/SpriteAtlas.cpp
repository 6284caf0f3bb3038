// SpriteAtlas: the sprite list of an atlas file.
#include "platform/assets/SpriteAtlas.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetJson.h"

namespace slg::platform {

// Turns the JSON of an atlas into named sprites over one shared texture and serves them by name.
// Decode builds each sprite from its rectangle and hands it to Add, which refuses a name already
// in the list. Lookups scan sprites_ in insertion order, so the list is both the storage and the
// index. Once ReleaseData has emptied it, GetSprite finds nothing and GetSprites returns an empty
// list.
std::shared_ptr<SpriteAtlas> SpriteAtlas::Decode(const std::string& name, const std::vector<uint8_t>& bytes,
                                                 std::shared_ptr<Texture2D> texture) {
    const std::string label = "atlas " + name;
    const auto document = AssetJson::ParseObject(bytes, label);
    auto atlas = std::make_shared<SpriteAtlas>(name, texture);
    const auto& list = AssetJson::Require(document, "sprites", label);
    if (!list.IsArray()) throw AssetError(label + ": \"sprites\" must be a list");
    for (const auto& item : list.GetArray()) {
        const std::string spriteName = AssetJson::RequireString(item, "name", label + " sprite");
        const std::string spriteLabel = label + " sprite " + spriteName;
        const auto r = AssetJson::FloatList(AssetJson::Require(item, "rect", spriteLabel), 4, spriteLabel + " rect");
        // The rect must be present, while pivot, border and pixelsPerUnit come with fallbacks: the
        // centre, no border and 100.
        const auto p = AssetJson::Floats(item, "pivot", 2, spriteLabel, {0.5f, 0.5f});
        const auto b = AssetJson::Floats(item, "border", 4, spriteLabel, {0, 0, 0, 0});
        const auto ppu = static_cast<float>(AssetJson::Number(item, "pixelsPerUnit", spriteLabel, 100));
        // One bad sprite fails the whole atlas: an exception from Create or Add leaves Decode
        // before anything is returned.
        atlas->Add(Sprite::Create(texture, Rect(r[0], r[1], r[2], r[3]), Vector2(p[0], p[1]), ppu, spriteName,
                                  Vector4(b[0], b[1], b[2], b[3])));
    }
    return atlas;
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    // Each new sprite is compared with all earlier ones, so filling an atlas of 100 sprites takes
    // 4950 comparisons. The sprite must not be null, as its name is read through the pointer.
    for (const auto& existing : sprites_) {
        if (existing->name() == sprite->name()) {
            throw AssetError("atlas " + name() + ": sprite \"" + sprite->name() + "\" repeats");
        }
    }
    sprites_.push_back(std::move(sprite));
}

AssetRef<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
    for (const auto& sprite : sprites_) {
        if (sprite->name() == spriteName) return AssetRef<Sprite>(sprite);
    }
    return {};
}

std::vector<AssetRef<Sprite>> SpriteAtlas::GetSprites() const {
    std::vector<AssetRef<Sprite>> sprites;
    for (const auto& sprite : sprites_) sprites.emplace_back(sprite);
    return sprites;
}

std::vector<const Asset*> SpriteAtlas::References() const {
    std::vector<const Asset*> references;
    // The texture is null after ReleaseData. The pointers handed out own nothing and rely on the
    // atlas to keep its assets alive.
    if (texture_) references.push_back(texture_.get());
    for (const auto& sprite : sprites_) references.push_back(sprite.get());
    return references;
}

void SpriteAtlas::ReleaseData() {
    // Destroy before clearing: clearing alone would only drop the atlas's own shares, and a sprite
    // still held elsewhere would live on undestroyed.
    for (const auto& sprite : sprites_) sprite->DestroyAsset();
    sprites_.clear();
    texture_.reset();
}

void RegisterSpriteAtlas() {
    Reflect::Class<SpriteAtlas>("SpriteAtlas")
        .Base<Asset>()
        .Property("spriteCount", &SpriteAtlas::spriteCount)
        .Property("texture", &SpriteAtlas::texture)
        .Method("GetSprite", &SpriteAtlas::GetSprite)
        .Method("GetSprites", &SpriteAtlas::GetSprites);
}

}  // namespace slg::platform
