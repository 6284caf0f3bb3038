// RenderTexture: a texture cameras and blits render into, with a CPU pixel buffer (rows from the
// bottom, like Texture2D). The buffer is made on first use, so an unused target costs no memory.
// Temporary textures come from a pool keyed by size, depth and format; released ones are reused and
// freed after a few frames unused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetRef.h"
#include "platform/core/Color.h"
#include "platform/core/Color32.h"

namespace slg::platform {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, RGB565 = 4, ARGB4444 = 5, Default = 7, R8 = 16 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    int depthBufferBits = 0;
    RenderTextureFormat colorFormat = RenderTextureFormat::Default;

    bool operator==(const RenderTextureDescriptor&) const = default;
};

class RenderTexture final : public Asset {
public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    // Sides up to this are accepted; larger ones would not exist on a phone's GPU.
    static constexpr int kMaxSide = 8192;
    // A released temporary texture unused for this many frames is freed.
    static constexpr int kTemporaryLifetimeFrames = 15;

    // Throws std::invalid_argument for a side below 1 or above kMaxSide, or depth bits other than
    // 0, 16, 24 or 32.
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default);
    static std::shared_ptr<RenderTexture> Make(int width, int height, int depth = 0,
                                               RenderTextureFormat format = RenderTextureFormat::Default);

    const char* TypeName() const override { return "RenderTexture"; }

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; }
    RenderTextureDescriptor descriptor() const { return {width_, height_, depth_, format_}; }
    // Changing the size drops the contents (only while not created, as the engine insists).
    void SetSize(int width, int height);

    bool Create();
    bool IsCreated() const { return created_; }
    // Frees the pixel buffer; the texture can be created again.
    void Release();

    // The pixels, made (transparent black, or the last clear colour) on first access.
    std::vector<Color32>& pixels();
    const std::vector<Color32>& pixels() const { return const_cast<RenderTexture*>(this)->pixels(); }
    void Clear(const Color32& color);
    // Coordinates are clamped to the edge.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color32& color);
    // Bilinear sample at texture coordinates (0..1).
    Color GetPixelBilinear(float u, float v) const;

    // The target of ReadPixels and of blits with no destination; none means the screen.
    static AssetRef<RenderTexture> active();
    static void SetActive(const AssetRef<RenderTexture>& texture);

    static AssetRef<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                RenderTextureFormat format = RenderTextureFormat::Default);
    static AssetRef<RenderTexture> GetTemporary(const RenderTextureDescriptor& descriptor);
    // Hands a temporary texture back to the pool; other textures are refused with a warning.
    static void ReleaseTemporary(const AssetRef<RenderTexture>& texture);
    // Frees released temporaries unused for kTemporaryLifetimeFrames (the frame loop calls it).
    static void CollectTemporaries(int frame);
    static int temporaryCount();
    static int releasedTemporaryCount();
    static void ResetTemporaries();

protected:
    void ReleaseData() override { Release(); }

private:
    int width_;
    int height_;
    int depth_;
    RenderTextureFormat format_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    bool created_ = false;
    Color32 clearColor_{0, 0, 0, 0};
    std::vector<Color32> pixels_;
};

}  // namespace slg::platform
