// Material: parameter tables by name; unknown names read as the shader's zero defaults.
#include "platform/assets/Material.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetJson.h"

namespace slg::platform {

namespace {
// Holds shader parameters in four separate tables keyed by name and fills them from JSON. Decode
// walks each JSON table through ForEachMember and stores floats, vectors and colours with the
// public setters, while textures go through the caller's resolver into their slots. Getters look
// names up without inserting and fall back to defaults; setters create what is missing. A texture
// shares its slot with its offset and scale, so setting any of the three makes the name exist.
template <typename Read>
void ForEachMember(const rapidjson::Value& document, const char* key, const std::string& label, Read read) {
    const auto* table = AssetJson::Object(document, key, label);
    // A null table means there is nothing to read, and the material keeps its defaults for that
    // kind.
    if (table == nullptr) return;
    for (const auto& member : table->GetObject()) read(std::string(member.name.GetString()), member.value);
}
}  // namespace

// Fills a fresh material step by step; when any step throws, the half-filled material is dropped
// and the caller sees only the exception.
std::shared_ptr<Material> Material::Decode(const std::string& name, const std::vector<uint8_t>& bytes,
                                           const TextureResolver& resolve) {
    const std::string label = "material " + name;
    const auto document = AssetJson::ParseObject(bytes, label);
    auto material = std::make_shared<Material>(name, AssetJson::RequireString(document, "shader", label));
    ForEachMember(document, "floats", label, [&](const std::string& key, const rapidjson::Value& value) {
        // IsNumber also accepts integers, and GetDouble converts them, so {"_Cutoff": 1} is stored
        // as 1.0.
        if (!value.IsNumber()) throw AssetError(label + ": float \"" + key + "\" must be a number");
        material->SetFloat(key, static_cast<float>(value.GetDouble()));
    });
    ForEachMember(document, "vectors", label, [&](const std::string& key, const rapidjson::Value& value) {
        const auto v = AssetJson::FloatList(value, 4, label + ": vector \"" + key + "\"");
        material->SetVector(key, Vector4(v[0], v[1], v[2], v[3]));
    });
    ForEachMember(document, "colors", label, [&](const std::string& key, const rapidjson::Value& value) {
        const auto c = AssetJson::FloatList(value, 4, label + ": colour \"" + key + "\"");
        material->SetColor(key, Color(c[0], c[1], c[2], c[3]));
    });
    ForEachMember(document, "textures", label, [&](const std::string& key, const rapidjson::Value& value) {
        if (!value.IsString()) throw AssetError(label + ": texture \"" + key + "\" must name a texture");
        auto texture = resolve(value.GetString());
        // A resolver that returns null stops the whole decode, so no slot read from "textures"
        // starts out without its texture.
        if (!texture) throw AssetError(label + ": texture \"" + key + "\" refers to missing " + value.GetString());
        material->textures_[key].texture = std::move(texture);
    });
    const auto offset = AssetJson::Floats(document, "mainTextureOffset", 2, label, {0, 0});
    const auto scale = AssetJson::Floats(document, "mainTextureScale", 2, label, {1, 1});
    // These two setters create the "_MainTex" slot if the JSON named no such texture. Every
    // decoded material therefore has that property, possibly with a null texture, and lists it in
    // GetTexturePropertyNames. A texture already stored there is kept.
    material->SetMainTextureOffset(Vector2(offset[0], offset[1]));
    material->SetMainTextureScale(Vector2(scale[0], scale[1]));
    return material;
}

// The tables are copied, so later parameter changes on one material do not reach the other. The
// slots copy shared pointers, so both use the same Texture2D objects.
std::shared_ptr<Material> Material::Clone(std::string name) const {
    auto copy = std::make_shared<Material>(std::move(name), shader_);
    copy->floats_ = floats_;
    copy->vectors_ = vectors_;
    copy->colors_ = colors_;
    copy->textures_ = textures_;
    return copy;
}

// Looks only at the tables of this material, not at what the shader declares. A name counts even
// if just a texture offset or scale was set for it.
bool Material::HasProperty(const std::string& property) const {
    return floats_.contains(property) || vectors_.contains(property) || colors_.contains(property) ||
           textures_.contains(property);
}

// Uses find rather than operator[], which would add the name and make HasProperty true after a
// mere read.
float Material::GetFloat(const std::string& property) const {
    auto found = floats_.find(property);
    return found == floats_.end() ? 0.0f : found->second;
}

// The vector table wins, and a colour of the same name is converted only when no vector exists.
// After SetVector and then SetColor on one name, this still returns the vector.
Vector4 Material::GetVector(const std::string& property) const {
    auto found = vectors_.find(property);
    if (found != vectors_.end()) return found->second;
    auto colour = colors_.find(property);
    return colour == colors_.end() ? Vector4() : static_cast<Vector4>(colour->second);
}

// Mirrors GetVector with the colour table first. The fallback spells out alpha 0, so an unknown
// name reads as transparent black.
Color Material::GetColor(const std::string& property) const {
    auto found = colors_.find(property);
    if (found != colors_.end()) return found->second;
    auto vector = vectors_.find(property);
    return vector == vectors_.end() ? Color(0, 0, 0, 0) : Color(vector->second);
}

AssetRef<Texture2D> Material::GetTexture(const std::string& property) const {
    auto found = textures_.find(property);
    return found == textures_.end() ? AssetRef<Texture2D>() : AssetRef<Texture2D>(found->second.texture);
}

// Replaces only the texture; an offset and scale already set under this name stay.
void Material::SetTexture(const std::string& property, const AssetRef<Texture2D>& texture) {
    textures_[property].texture = texture.shared();
}

Vector2 Material::GetTextureOffset(const std::string& property) const {
    auto found = textures_.find(property);
    return found == textures_.end() ? Vector2(0, 0) : found->second.offset;
}

// For a new name this creates a slot with no texture and scale (1, 1).
void Material::SetTextureOffset(const std::string& property, const Vector2& offset) {
    textures_[property].offset = offset;
}

// The fallback must match the initial scale in TextureSlot, so a missing slot and a freshly
// created one read alike.
Vector2 Material::GetTextureScale(const std::string& property) const {
    auto found = textures_.find(property);
    return found == textures_.end() ? Vector2(1, 1) : found->second.scale;
}

void Material::SetTextureScale(const std::string& property, const Vector2& scale) { textures_[property].scale = scale; }

// Names come out in the map's sorted order and include slots that hold no texture.
std::vector<std::string> Material::GetTexturePropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [property, slot] : textures_) names.push_back(property);
    return names;
}

// The pointers are borrowed and last only while something holds the textures. Empty slots are
// skipped, and a texture used in two slots appears twice.
std::vector<const Asset*> Material::References() const {
    std::vector<const Asset*> references;
    for (const auto& [property, slot] : textures_) {
        if (slot.texture) references.push_back(slot.texture.get());
    }
    return references;
}

// Clearing the slots gives up this material's share of its textures. The shader name stays, and
// the getters then return their defaults.
void Material::ReleaseData() {
    floats_.clear();
    vectors_.clear();
    colors_.clear();
    textures_.clear();
}

void RegisterMaterial() {
    // mainTexture has a getter but no setter of its own, so a lambda writes the "_MainTex" slot
    // through SetTexture.
    Reflect::Class<Material>("Material")
        .Base<Asset>()
        .Property("shader", [](const Material& m) { return m.shader(); }, [](Material& m, const std::string& s) { m.SetShader(s); })
        .Property("mainTexture", &Material::mainTexture, [](Material& m, const AssetRef<Texture2D>& t) { m.SetTexture(Material::kMainTex, t); })
        .Property("mainTextureOffset", &Material::mainTextureOffset, &Material::SetMainTextureOffset)
        .Property("mainTextureScale", &Material::mainTextureScale, &Material::SetMainTextureScale)
        .Method("HasProperty", &Material::HasProperty)
        .Method("GetFloat", &Material::GetFloat)
        .Method("SetFloat", &Material::SetFloat)
        .Method("GetVector", &Material::GetVector)
        .Method("SetVector", &Material::SetVector)
        .Method("GetColor", &Material::GetColor)
        .Method("SetColor", &Material::SetColor)
        .Method("GetTexture", &Material::GetTexture)
        .Method("SetTexture", &Material::SetTexture)
        .Method("GetTextureOffset", &Material::GetTextureOffset)
        .Method("SetTextureOffset", &Material::SetTextureOffset)
        .Method("GetTextureScale", &Material::GetTextureScale)
        .Method("SetTextureScale", &Material::SetTextureScale);
}

}  // namespace slg::platform
