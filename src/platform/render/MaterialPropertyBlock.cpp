// MaterialPropertyBlock: per-renderer shader values.
#include "platform/render/MaterialPropertyBlock.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Looks up shader overrides by name in four independent maps, one per kind of value. The getters
// use find instead of operator[], so reading a name never adds it and the Has checks and isEmpty
// keep their answers; a missing name gives a default, not an error. A float and a colour may share
// a name without clashing. Integers pass through the float map, so 16777217 reads back as
// 16777216.
float MaterialPropertyBlock::GetFloat(const std::string& name) const {
    auto found = floats_.find(name);
    return found == floats_.end() ? 0.0f : found->second;
}

Color MaterialPropertyBlock::GetColor(const std::string& name) const {
    auto found = colors_.find(name);
    return found == colors_.end() ? Color(0, 0, 0, 0) : found->second;
}

Vector4 MaterialPropertyBlock::GetVector(const std::string& name) const {
    auto found = vectors_.find(name);
    return found == vectors_.end() ? Vector4() : found->second;
}

// A missing name and a stored empty reference read the same here; HasTexture tells them apart,
// which is why MeshRenderer asks it before taking the override.
AssetRef<Texture2D> MaterialPropertyBlock::GetTexture(const std::string& name) const {
    auto found = textures_.find(name);
    return found == textures_.end() ? AssetRef<Texture2D>() : found->second;
}

void MaterialPropertyBlock::Clear() {
    floats_.clear();
    colors_.clear();
    vectors_.clear();
    textures_.clear();
}

void RegisterMaterialPropertyBlock() {
    Reflect::Class<MaterialPropertyBlock>("MaterialPropertyBlock")
        .Constructor<>()
        .Method("SetFloat", &MaterialPropertyBlock::SetFloat)
        .Method("GetFloat", &MaterialPropertyBlock::GetFloat)
        .Method("SetInt", &MaterialPropertyBlock::SetInt)
        .Method("GetInt", &MaterialPropertyBlock::GetInt)
        .Method("SetColor", &MaterialPropertyBlock::SetColor)
        .Method("GetColor", &MaterialPropertyBlock::GetColor)
        .Method("SetVector", &MaterialPropertyBlock::SetVector)
        .Method("GetVector", &MaterialPropertyBlock::GetVector)
        .Method("SetTexture", &MaterialPropertyBlock::SetTexture)
        .Method("GetTexture", &MaterialPropertyBlock::GetTexture)
        .Method("HasFloat", &MaterialPropertyBlock::HasFloat)
        .Method("Clear", &MaterialPropertyBlock::Clear)
        .Property("isEmpty", &MaterialPropertyBlock::isEmpty);
}

}  // namespace slg::platform
