// RawImage: draws a texture (a Texture2D or a RenderTexture) or the part of it inside uvRect.
#pragma once

#include "platform/assets/AssetRef.h"
#include "platform/core/Rect.h"
#include "platform/ui/MaskableGraphic.h"

namespace slg::platform {

class RawImage final : public MaskableGraphic {
public:
    const AssetRef<Asset>& texture() const { return texture_; }
    // Throws std::invalid_argument for an asset that is neither a Texture2D nor a RenderTexture.
    void SetTexture(AssetRef<Asset> texture);
    const Rect& uvRect() const { return uvRect_; }
    void SetUVRect(const Rect& uv);

    AssetRef<Asset> mainTexture() const override { return texture_; }
    // The texture's size times the uvRect's.
    void SetNativeSize() override;

    // Width and height of a Texture2D or RenderTexture; false for anything else.
    static bool TextureSize(const Asset* texture, int& width, int& height);

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    AssetRef<Asset> texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace slg::platform
