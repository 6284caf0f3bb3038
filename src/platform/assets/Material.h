// Material: a shader name with named float, vector, colour and texture parameters.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Texture2D.h"
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector4.h"

namespace slg::platform {

class Material : public Asset {
  public:
    // The texture parameter that mainTexture, mainTextureOffset and mainTextureScale stand for.
    static constexpr const char* kMainTex = "_MainTex";

    using TextureResolver = std::function<std::shared_ptr<Texture2D>(const std::string& reference)>;

    // Reads the ".mat" JSON: {"shader": "UI/Default", "floats": {"_Cutoff": 0.5},
    // "vectors": {"_Wind": [x, y, z, w]}, "colors": {"_Color": [r, g, b, a]},
    // "textures": {"_MainTex": "icon"}, "mainTextureOffset": [0, 0], "mainTextureScale": [1, 1]}.
    // Texture references are resolved through `resolve`; throws AssetError for malformed data or a
    // texture that cannot be resolved.
    static std::shared_ptr<Material> Decode(const std::string& name, const std::vector<uint8_t>& bytes,
                                            const TextureResolver& resolve);

    Material(std::string name, std::string shader) : Asset(std::move(name)), shader_(std::move(shader)) {}
    // A copy with the same shader and parameters (the engine's `new Material(material)`).
    std::shared_ptr<Material> Clone(std::string name) const;

    const char* TypeName() const override { return "Material"; }

    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    bool HasProperty(const std::string& property) const;
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    Vector4 GetVector(const std::string& property) const;
    void SetVector(const std::string& property, const Vector4& value) { vectors_[property] = value; }
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const Color& value) { colors_[property] = value; }
    AssetRef<Texture2D> GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, const AssetRef<Texture2D>& texture);

    Vector2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vector2& offset);
    Vector2 GetTextureScale(const std::string& property) const;
    void SetTextureScale(const std::string& property, const Vector2& scale);

    AssetRef<Texture2D> mainTexture() const { return GetTexture(kMainTex); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
    void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset(kMainTex, offset); }
    Vector2 mainTextureScale() const { return GetTextureScale(kMainTex); }
    void SetMainTextureScale(const Vector2& scale) { SetTextureScale(kMainTex, scale); }

    std::vector<std::string> GetTexturePropertyNames() const;
    std::vector<const Asset*> References() const override;

  protected:
    void ReleaseData() override;

  private:
    struct TextureSlot {
        std::shared_ptr<Texture2D> texture;
        Vector2 offset{0.0f, 0.0f};
        Vector2 scale{1.0f, 1.0f};
    };

    std::string shader_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, Color> colors_;
    std::map<std::string, TextureSlot> textures_;
};

}  // namespace slg::platform
