// Texture2D: stb decodes and encodes; pixels are stored bottom row first like the engine's textures.
#include "platform/assets/Texture2D.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/assets/AssetError.h"

namespace slg::platform {

namespace {
// stb hands rows top first; the engine's convention is the bottom row first.
void FlipRows(std::vector<uint8_t>& pixels, int width, int height) {
    // Swaps rows in place from both ends towards the middle; with height 3, rows 0 and 2 trade
    // places and row 1 stays. Flipping twice restores the order, so the same function serves
    // decoding and encoding.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = pixels.data() + stride * static_cast<size_t>(top);
        uint8_t* b = pixels.data() + stride * static_cast<size_t>(bottom);
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

// An empty `problem` means success. The other fields count only then, since a refused image may
// already have its width and height filled in.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::string problem;
};

DecodedImage DecodeImage(const std::vector<uint8_t>& bytes) {
    DecodedImage image;
    // stb takes the length as an int, so a larger buffer must be turned away before the cast
    // below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        image.problem = "no image data";
        return image;
    }
    int channels = 0;
    // The final 4 makes stb expand every image to four channels, whatever the file holds.
    // `channels` receives the file's own count and is not used further.
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &image.width,
                                             &image.height, &channels, 4);
    if (decoded == nullptr) {
        image.problem = stbi_failure_reason() ? stbi_failure_reason() : "undecodable image";
        return image;
    }
    // The size is known only after decoding, so this path has to free stb's buffer itself before
    // returning.
    if (image.width > Texture2D::kMaxSide || image.height > Texture2D::kMaxSide) {
        stbi_image_free(decoded);
        image.problem = "image larger than " + std::to_string(Texture2D::kMaxSide) + " pixels on a side";
        return image;
    }
    image.pixels.assign(decoded, decoded + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(decoded);
    FlipRows(image.pixels, image.width, image.height);
    return image;
}

// stb may deliver the encoded file in several pieces, so each call appends to the vector passed as
// `context`.
void AppendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

Texture2D::Texture2D(std::string name, int width, int height, TextureFormat format, bool mipChain)
    : Asset(std::move(name)), width_(width), height_(height), format_(format), mipChain_(mipChain) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        throw AssetError("texture " + this->name() + ": size " + std::to_string(width) + "x" +
                         std::to_string(height) + " is out of range");
    }
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
}

std::shared_ptr<Texture2D> Texture2D::Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
    DecodedImage image = DecodeImage(bytes);
    if (!image.problem.empty()) throw AssetError(name + ": " + image.problem);
    // The constructor checks the size again and fills a blank pixel array, which the decoded
    // pixels then replace by a move.
    auto texture = std::make_shared<Texture2D>(name, image.width, image.height);
    texture->pixels_ = std::move(image.pixels);
    return texture;
}

int Texture2D::mipmapCount() const {
    if (!mipChain_) return 1;
    int levels = 1;
    // The longer side decides, halved with rounding down until it reaches 1: 100x40 goes 100, 50,
    // 25, 12, 6, 3, 1, which is 7 levels.
    for (int side = std::max(width_, height_); side > 1; side /= 2) ++levels;
    return levels;
}

size_t Texture2D::Offset(int x, int y) const {
    // Returns the index of the pixel's red byte. In a texture 4 wide and at least 2 high, (5, 1)
    // clamps to (3, 1) and gives (1 * 4 + 3) * 4 = 28. Clamping needs both sides to be at least 1,
    // which the constructor enforces.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return (static_cast<size_t>(y) * width_ + x) * 4;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // ReleaseData empties the pixels but leaves width and height set, so the emptiness test has to
    // come before any indexing.
    if (pixels_.empty()) return {};
    const size_t at = Offset(x, y);
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

void Texture2D::SetPixel32(int x, int y, Color32 color) {
    // The range is tested here because Offset would clamp a stray coordinate and paint the edge
    // pixel instead.
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t at = Offset(x, y);
    pixels_[at] = color.r, pixels_[at + 1] = color.g, pixels_[at + 2] = color.b, pixels_[at + 3] = color.a;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
    // Decoding goes into a local image first, so a failure returns before any member has changed.
    DecodedImage image = DecodeImage(bytes);
    if (!image.problem.empty()) return false;
    width_ = image.width;
    height_ = image.height;
    format_ = TextureFormat::RGBA32;
    pixels_ = std::move(image.pixels);
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    // Works on a copy: the flip happens in place, and the texture itself must stay bottom row
    // first while PNG wants the top row first.
    std::vector<uint8_t> topFirst = pixels_;
    if (topFirst.empty()) return {};
    FlipRows(topFirst, width_, height_);
    std::vector<uint8_t> png;
    stbi_write_png_to_func(AppendToVector, &png, width_, height_, 4, topFirst.data(), width_ * 4);
    return png;
}

// Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
void Texture2D::ReleaseData() { std::vector<uint8_t>().swap(pixels_); }

void RegisterTexture2D() {
    Reflect::Class<Texture2D>("Texture2D")
        .Base<Asset>()
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height)
        .Property("mipmapCount", &Texture2D::mipmapCount)
        .Method("GetPixel32", &Texture2D::GetPixel32)
        .Method("SetPixel32", &Texture2D::SetPixel32)
        .Method("EncodeToPNG", [](const Texture2D& t) {
            // The PNG travels as a std::string built from a range, so zero bytes inside it
            // survive.
            const auto png = t.EncodeToPNG();
            return std::string(png.begin(), png.end());
        })
        .Method("LoadImage", [](Texture2D& t, const std::string& bytes) {
            return t.LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        });
}

}  // namespace slg::platform
