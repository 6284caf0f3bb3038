// Graphics: resampling copies.
#include "platform/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Display.h"
#include "platform/render/ScriptableRenderContext.h"
#include "platform/render/ShaderPrograms.h"

namespace slg::platform {

namespace {

using Sampler = std::function<Color32(int x, int y)>;

// Copies images on the CPU in two steps: the source is resampled to the destination's size, then
// the program of the material's shader, if there is one, runs on the result in place. The blit
// overloads differ only in how they read the source, which reaches the resampler as a pixel
// callback, and a missing destination becomes the screen buffer. Reading pixels back goes the
// other way, from the active render texture or the screen into a Texture2D, without scaling.
void Resample(const Sampler& source, int sw, int sh, RenderTexture& dst) {
    const int dw = dst.width();
    const int dh = dst.height();
    std::vector<Color32>& out = dst.pixels();
    const float fx = static_cast<float>(sw) / static_cast<float>(dw);
    const float fy = static_cast<float>(sh) / static_cast<float>(dh);
    // Both axes must shrink or keep their size for the box filter. 100x50 into 50x100 gives fx 2
    // and fy 0.5, so bilinear sampling is used for both axes. Equal sizes give boxes of one pixel.
    const bool shrink = fx >= 1.0f && fy >= 1.0f;
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            Color sum(0, 0, 0, 0);
            if (shrink) {
                // Box filter: the mean of the source pixels whose centres fall in this pixel.
                const int x0 = static_cast<int>(std::floor(static_cast<float>(x) * fx));
                // Boxes meet without gaps or overlap: 5 source columns into 2 give fx 2.5, so x =
                // 0 covers columns 0 to 1 and x = 1 covers 2 to 4. The max keeps at least one
                // column, so the division below is never by zero.
                const int x1 = std::max(x0 + 1, static_cast<int>(std::floor(static_cast<float>(x + 1) * fx)));
                const int y0 = static_cast<int>(std::floor(static_cast<float>(y) * fy));
                const int y1 = std::max(y0 + 1, static_cast<int>(std::floor(static_cast<float>(y + 1) * fy)));
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx) sum = sum + Color(source(sx, sy));
                sum = sum / static_cast<float>((x1 - x0) * (y1 - y0));
            } else {
                // The half-pixel shifts line up pixel centres. Growing 2 columns to 4 gives fx
                // 0.5, so x = 0 maps to u = -0.25: column -1 weighs 0.25 and column 0 weighs 0.75.
                // The sampler is therefore asked for coordinates from -1 up to the source's size
                // and has to cope with them.
                const float u = (static_cast<float>(x) + 0.5f) * fx - 0.5f;
                const float v = (static_cast<float>(y) + 0.5f) * fy - 0.5f;
                // floor, not a plain cast: a cast would turn -0.25 into 0 and make the weight
                // negative. With floor, tx and ty stay within 0 to 1, which the unclamped lerps
                // rely on.
                const int ux = static_cast<int>(std::floor(u));
                const int vy = static_cast<int>(std::floor(v));
                const float tx = u - static_cast<float>(ux);
                const float ty = v - static_cast<float>(vy);
                const Color a = Color::LerpUnclamped(source(ux, vy), source(ux + 1, vy), tx);
                const Color b = Color::LerpUnclamped(source(ux, vy + 1), source(ux + 1, vy + 1), tx);
                sum = Color::LerpUnclamped(a, b, ty);
            }
            out[static_cast<size_t>(y) * static_cast<size_t>(dw) + static_cast<size_t>(x)] = Color32(sum);
        }
    }
}

// `screen` is an out parameter that holds the reference to the screen buffer, so the caller must
// keep it for as long as it uses the result.
RenderTexture& Target(RenderTexture* destination, AssetRef<RenderTexture>& screen) {
    if (destination) return *destination;
    screen = Display::colorBuffer();
    return *screen;
}

// The material's shader program, when it has one, filters what the copy left in the destination.
void RunProgram(RenderTexture& destination, const Material* material) {
    if (!material) return;
    if (const ShaderPrograms::Program* program = ShaderPrograms::Find(material->shader()))
        (*program)(destination, *material);
}

}  // namespace

void Graphics::Blit(const RenderTexture& source, RenderTexture* destination, const Material* material) {
    AssetRef<RenderTexture> screen;
    RenderTexture& dst = Target(destination, screen);
    // Blitting a texture onto itself skips the copy, which would read pixels it had already
    // overwritten, and only runs the material's program.
    if (&dst != &source)
        Resample([&](int x, int y) { return source.GetPixel(x, y); }, source.width(), source.height(), dst);
    RunProgram(dst, material);
}

void Graphics::Blit(const Texture2D& source, RenderTexture* destination, const Material* material) {
    AssetRef<RenderTexture> screen;
    RenderTexture& dst = Target(destination, screen);
    Resample([&](int x, int y) { return source.GetPixel32(x, y); }, source.width(), source.height(), dst);
    RunProgram(dst, material);
}

void Graphics::Blit(const AssetRef<RenderTexture>& source, const AssetRef<RenderTexture>& destination,
                    const AssetRef<Material>& material) {
    // An empty source does nothing, whereas an empty destination goes on as null and selects the
    // screen.
    if (!source) return;
    Blit(*source, destination.get(), material.get());
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    ScriptableRenderContext context(nullptr);
    context.ExecuteCommandBuffer(buffer);
    context.Submit();
}

void Graphics::ReadPixels(Texture2D& target, const Rect& source, int destX, int destY) {
    AssetRef<RenderTexture> from = RenderTexture::active();
    if (!from) from = Display::colorBuffer();
    // The casts cut off fractions: x 10.7 starts at column 10 and a width of 3.9 copies 3 columns.
    const int x0 = static_cast<int>(source.x);
    const int y0 = static_cast<int>(source.y);
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = x0 + x;
            const int sy = y0 + y;
            // Skipped pixels leave the target as it was and do not shift the rest: with source.x =
            // -2, the first column written is destX + 2.
            if (sx < 0 || sy < 0 || sx >= from->width() || sy >= from->height()) continue;
            target.SetPixel32(destX + x, destY + y, from->GetPixel(sx, sy));
        }
    }
}

void Graphics::Reflection::Register() {
    // Only the AssetRef overload is exposed, once without and once with a material.
    Reflect::Class<Graphics>("Graphics")
        .StaticMethod("Blit", [](const AssetRef<RenderTexture>& s,
                                 const AssetRef<RenderTexture>& d) { Graphics::Blit(s, d); })
        .StaticMethod("Blit", [](const AssetRef<RenderTexture>& s, const AssetRef<RenderTexture>& d,
                                 const AssetRef<Material>& m) { Graphics::Blit(s, d, m); });
}

}  // namespace slg::platform
