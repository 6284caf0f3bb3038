// Texture2D: a CPU-side texture, an RGBA pixel array decoded from PNG or JPEG.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Color.h"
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
    // Float colours in 0..1, stored as 8-bit channels (rounded, clamped).
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Every pixel, bottom row first; SetPixels32 throws AssetError unless it gets width * height.
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& colors);

    // Writable view of the CPU pixels (same layout as GetRawTextureData); painting through it shows
    // on the drawing side after Apply.
    std::span<uint8_t> GetPixelData() { return pixels_; }
    // Hands the CPU pixels to the drawing side: the applied copy is what renderers sample.
    void Apply();
    // Pixels as last applied (as decoded for a texture never applied since).
    const std::vector<uint8_t>& appliedPixels() const { return applied_.empty() ? pixels_ : applied_; }
    // Counts Apply calls, so a consumer can tell that the drawing side changed.
    uint32_t updateCount() const { return updateCount_; }
    // Copies size, format and pixels of another texture (CPU and applied side).
    void CopyFrom(const Texture2D& source);

    // Replaces size and pixels from PNG/JPEG bytes; false (texture unchanged) when they are no image.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> EncodeToPNG() const;

  protected:
    void ReleaseData() override;

  private:
    size_t Offset(int x, int y) const;

    int width_;
    int height_;
    TextureFormat format_;
    bool mipChain_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> applied_;
    uint32_t updateCount_ = 0;
};

}  // namespace slg::platform
