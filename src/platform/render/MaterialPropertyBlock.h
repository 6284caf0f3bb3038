// MaterialPropertyBlock: shader values that override a renderer's material for that renderer alone, so
// many objects can share one material and still differ (a tree's "_Index", a tint). The material
// itself is never touched.
#pragma once

#include <map>
#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Texture2D.h"
#include "platform/core/Color.h"
#include "platform/core/Vector4.h"

namespace slg::platform {

class MaterialPropertyBlock {
  public:
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    // 0 when the block has no such float.
    float GetFloat(const std::string& name) const;
    void SetInt(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetColor(const std::string& name, const Color& value) { colors_[name] = value; }
    // Clear black when the block has no such colour.
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& value) { vectors_[name] = value; }
    Vector4 GetVector(const std::string& name) const;
    void SetTexture(const std::string& name, const AssetRef<Texture2D>& texture) {
        textures_[name] = texture;
    }
    AssetRef<Texture2D> GetTexture(const std::string& name) const;

    bool HasFloat(const std::string& name) const { return floats_.contains(name); }
    bool HasColor(const std::string& name) const { return colors_.contains(name); }
    bool HasVector(const std::string& name) const { return vectors_.contains(name); }
    bool HasTexture(const std::string& name) const { return textures_.contains(name); }
    bool isEmpty() const {
        return floats_.empty() && colors_.empty() && vectors_.empty() && textures_.empty();
    }
    void Clear();

  private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, AssetRef<Texture2D>> textures_;
};

void RegisterMaterialPropertyBlock();

}  // namespace slg::platform
