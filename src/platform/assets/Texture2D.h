// Texture2D: a CPU-side texture, an RGBA pixel array decoded from PNG or JPEG.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Color32.h"

namespace slg::platform {

enum class TextureFormat { RGBA32 };

class Texture2D : public Asset {
  public:
    // A blank (transparent black) texture. Throws AssetError for a size below 1 or above kMaxSide.
    Texture2D(std::string name, int width, int height, TextureFormat format = TextureFormat::RGBA32,
              bool mipChain = false);

    // Decoded images larger than this on a side are refused: a mobile GPU tops out there.
    static constexpr int kMaxSide = 16384;

    // Decodes PNG or JPEG bytes; throws AssetError "<name>: ..." when they are no image.
    static std::shared_ptr<Texture2D> Decode(const std::string& name, const std::vector<uint8_t>& bytes);

    const char* TypeName() const override { return "Texture2D"; }

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    // 1 without a mip chain, otherwise the levels down to 1x1.
    int mipmapCount() const;

    // Rows from the bottom row up, four bytes per pixel (r, g, b, a); (0, 0) is the lower left corner.
    const std::vector<uint8_t>& GetRawTextureData() const { return pixels_; }
    // Coordinates outside the texture are clamped to its edge (the engine's clamp addressing).
    Color32 GetPixel32(int x, int y) const;
    // Writes outside the texture are ignored.
    void SetPixel32(int x, int y, Color32 color);

    // Replaces size and pixels from PNG/JPEG bytes; false (texture unchanged) when they are no image.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> EncodeToPNG() const;
    // Baseline JPEG at a quality of 1 to 100 (the engine's default is 75); alpha is dropped.
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;

  protected:
    void ReleaseData() override;

  private:
    size_t Offset(int x, int y) const;

    int width_;
    int height_;
    TextureFormat format_;
    bool mipChain_;
    std::vector<uint8_t> pixels_;
};

}  // namespace slg::platform
