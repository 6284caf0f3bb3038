// AssetDecoder: the extension table and the cross-entry references (atlas textures, material textures).
#include "platform/assets/AssetDecoder.h"

#include <map>

#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetName.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/AudioMixer.h"
#include "platform/assets/Font.h"
#include "platform/assets/Material.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/SceneAsset.h"
#include "platform/assets/ScriptableObject.h"
#include "platform/assets/SkeletonData.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TemplateAsset.h"
#include "platform/assets/TextAsset.h"

namespace slg::platform {

namespace {
using Kind = AssetDecoder::Kind;
using Group = AssetBundle::ObjectGroup;

// A texture entry of the bundle, found by entry name or by name without extension.
std::shared_ptr<Texture2D> FindTexture(AssetBundle& bundle, const std::string& reference) {
    // The typed lookup passes over matches that are not textures. When hero.atlas asks for "hero",
    // the atlas itself matches too, but it is being decoded and is skipped, leaving hero.png to
    // answer.
    AssetRef<Texture2D> texture = bundle.LoadAsset<Texture2D>(reference);
    return texture ? texture.shared() : nullptr;
}

// "name" is a texture of this bundle; "bundle:name" one of another bundle, which must be loaded
// already (the loader loads a bundle's dependencies before the bundle).
std::shared_ptr<Texture2D> ResolveTexture(AssetBundle& bundle, const std::string& reference) {
    // Splits at the first colon: "ui:hero" gives bundle "ui" and texture "hero". Any further colon
    // stays in the texture part and goes through the name check there.
    const auto colon = reference.find(':');
    if (colon == std::string::npos) {
        AssetName::RequirePlain(reference, "texture reference");
        return FindTexture(bundle, reference);
    }
    const std::string other = reference.substr(0, colon);
    const std::string asset = reference.substr(colon + 1);
    AssetName::RequirePlain(other, "bundle reference");
    AssetName::RequirePlain(asset, "texture reference");
    AssetRef<AssetBundle> loaded = AssetBundle::FindLoaded(other);
    if (!loaded)
        throw AssetError("texture " + reference + " needs bundle " + other + ", which is not loaded");
    // May be null when the other bundle has no such texture; the caller decides whether that is an
    // error. The lookup may decode the entry there, and its group is then kept by that bundle, not
    // this one.
    return FindTexture(*loaded, asset);
}

// A texture that an atlas of the same name slices is a sheet, not one sprite.
bool IsSlicedByAtlas(const AssetBundle& bundle, const std::string& entryName) {
    // Compares entry names only. Decoding the atlas here would ask for the very texture that is
    // being decoded.
    const std::string stem = AssetName::Stem(entryName);
    for (const auto& other : bundle.GetAllAssetNames()) {
        if (AssetDecoder::KindOf(other) == Kind::SpriteSheet &&
            AssetName::EqualsIgnoreCase(AssetName::Stem(other), stem)) {
            return true;
        }
    }
    return false;
}

// The texture comes first, so an untyped LoadAsset gives the texture and LoadAsset<Sprite> finds
// the sprite behind it. The sprite covers the whole image: a 128 by 64 texture gets Rect(0, 0,
// 128, 64). With an atlas of the same name the group is the texture alone, so a request for a
// sprite is answered from the atlas.
Group DecodeTexture(AssetBundle& bundle, const std::string& entryName, const std::string& name,
                    const std::vector<uint8_t>& bytes) {
    auto texture = Texture2D::Decode(name, bytes);
    Group group{texture};
    if (!IsSlicedByAtlas(bundle, entryName)) {
        group.push_back(Sprite::Create(
            texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
            Vector2(0.5f, 0.5f), 100.0f, name));
    }
    return group;
}

// Reads the JSON once for the texture reference, with the atlas's own name as the fallback, and
// then passes the raw bytes to SpriteAtlas::Decode together with the resolved texture. The texture
// has to be found first because the atlas is built on it.
Group DecodeAtlas(AssetBundle& bundle, const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto document = AssetJson::ParseObject(bytes, "atlas " + name);
    const std::string reference = AssetJson::String(document, "texture", "atlas " + name, name);
    auto texture = ResolveTexture(bundle, reference);
    // An atlas without its texture fails as a whole, and a load by name then gives none for it.
    if (!texture) throw AssetError("atlas " + name + ": no texture " + reference);
    auto atlas = SpriteAtlas::Decode(name, bytes, texture);
    Group group{atlas};
    // Added after the atlas in its own order, so the first sprite is what a typed load of the
    // atlas's name finds in this group.
    for (const auto& sprite : atlas->sprites()) group.push_back(sprite);
    return group;
}

// The mixer leads the group and its mixer groups follow, so they can be loaded as sub-assets.
Group DecodeMixer(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto mixer = AudioMixer::Decode(name, bytes);
    Group group{mixer};
    for (const auto& mixerGroup : mixer->groups()) group.push_back(mixerGroup);
    return group;
}
}  // namespace

// The kind comes from the extension alone, never from the content. Keys are lower case with their
// dot, and Extension has to return that form to match. An unlisted extension is not an error here;
// Decode refuses it. A new kind needs a row here and a case in both KindName and Decode.
Kind AssetDecoder::KindOf(const std::string& entryName) {
    static const std::map<std::string, Kind> kinds = {
        {".lua", Kind::Text},       {".txt", Kind::Text},          {".csv", Kind::Text},
        {".bytes", Kind::Text},     {".json", Kind::Text},         {".prefab", Kind::Template},
        {".scene", Kind::Scene},    {".png", Kind::Texture},       {".jpg", Kind::Texture},
        {".jpeg", Kind::Texture},   {".atlas", Kind::SpriteSheet}, {".mat", Kind::Material},
        {".mesh", Kind::Mesh},      {".ttf", Kind::Font},          {".otf", Kind::Font},
        {".asset", Kind::Settings}, {".wav", Kind::Audio},         {".ogg", Kind::Audio},
        {".mixer", Kind::Mixer},    {".skel", Kind::Skeleton},     {".manifest", Kind::Manifest},
    };
    auto found = kinds.find(AssetName::Extension(entryName));
    return found == kinds.end() ? Kind::Unknown : found->second;
}

// Unknown leaves the switch and reaches the last return, as would a value without a case.
const char* AssetDecoder::KindName(Kind kind) {
    switch (kind) {
        case Kind::Text:
            return "text";
        case Kind::Template:
            return "template";
        case Kind::Scene:
            return "scene";
        case Kind::Texture:
            return "texture";
        case Kind::SpriteSheet:
            return "sprite sheet";
        case Kind::Material:
            return "material";
        case Kind::Mesh:
            return "mesh";
        case Kind::Font:
            return "font";
        case Kind::Settings:
            return "settings";
        case Kind::Audio:
            return "audio clip";
        case Kind::Mixer:
            return "audio mixer";
        case Kind::Skeleton:
            return "skeleton";
        case Kind::Manifest:
            return "bundle manifest";
        case Kind::Unknown:
            break;
    }
    return "unknown";
}

// Takes the bytes by value so that text, font and audio assets can take over the buffer without a
// copy; the other decoders only read it. Texture, atlas and material entries may call back into
// the bundle, which is why LoadEntry marks the entry before it comes here.
AssetBundle::ObjectGroup AssetDecoder::Decode(AssetBundle& bundle, const std::string& entryName,
                                              std::vector<uint8_t> bytes) {
    // Assets carry the entry name without its extension, so hero.png and hero.atlas both produce a
    // main asset called "hero".
    const std::string name = AssetName::Stem(entryName);
    switch (KindOf(entryName)) {
        case Kind::Text:
            return {std::make_shared<TextAsset>(name, std::move(bytes))};
        case Kind::Template:
            return {TemplateAsset::Decode(name, bytes)};
        case Kind::Scene:
            return {SceneAsset::Decode(name, bytes)};
        case Kind::Texture:
            return DecodeTexture(bundle, entryName, name, bytes);
        case Kind::SpriteSheet:
            return DecodeAtlas(bundle, name, bytes);
        case Kind::Material:
            // The material asks for each texture through this callback, so references with and
            // without a bundle prefix work as they do for atlases. It captures the bundle by
            // reference and is meant for use during this call. A texture that is not found arrives
            // as null, while an unloaded bundle throws.
            return {Material::Decode(name, bytes, [&](const std::string& reference) {
                return ResolveTexture(bundle, reference);
            })};
        case Kind::Mesh:
            return {Mesh::Decode(name, bytes)};
        case Kind::Font:
            return {Font::Decode(name, std::move(bytes))};
        case Kind::Settings:
            return {ScriptableObject::Decode(name, bytes)};
        case Kind::Audio:
            return {AudioClip::Decode(name, std::move(bytes))};
        case Kind::Mixer:
            return DecodeMixer(name, bytes);
        case Kind::Skeleton:
            return {SkeletonData::Decode(name, bytes)};
        case Kind::Manifest:
            return {AssetBundleManifest::Decode(name, bytes)};
        case Kind::Unknown:
            break;
    }
    // TryLoadEntry catches this, logs it once and remembers the entry, so loading all assets of a
    // bundle carries on past an unknown file type.
    throw AssetError("bundle " + bundle.name() + ": entry " + entryName + " has no known asset type");
}

}  // namespace slg::platform
