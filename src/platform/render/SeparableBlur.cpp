// SeparableBlur: two one-dimensional tent passes over the pixel buffer.
#include "platform/render/SeparableBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/assets/Material.h"
#include "platform/render/ShaderPrograms.h"

namespace slg::platform {

namespace {

using Sum = std::array<float, 4>;

// One line of `count` pixels, `stride` apart, from `in` into `out` (clamped at both ends).
void BlurLine(const Color32* in, Color32* out, int count, int stride, const std::vector<float>& weights,
              int radius) {
    for (int i = 0; i < count; ++i) {
        Sum sum{0, 0, 0, 0};
        for (int k = -radius; k <= radius; ++k) {
            const int at = std::clamp(i + k, 0, count - 1);
            const Color32& c = in[static_cast<ptrdiff_t>(at) * stride];
            const float w = weights[static_cast<size_t>(k + radius)];
            sum[0] += w * static_cast<float>(c.r);
            sum[1] += w * static_cast<float>(c.g);
            sum[2] += w * static_cast<float>(c.b);
            sum[3] += w * static_cast<float>(c.a);
        }
        auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
        out[static_cast<ptrdiff_t>(i) * stride] =
            Color32(byte(sum[0]), byte(sum[1]), byte(sum[2]), byte(sum[3]));
    }
}

std::vector<float> TentWeights(int radius) {
    std::vector<float> weights;
    float total = 0.0f;
    for (int k = -radius; k <= radius; ++k) {
        weights.push_back(static_cast<float>(radius + 1 - std::abs(k)));
        total += weights.back();
    }
    for (float& w : weights) w /= total;
    return weights;
}

}  // namespace

int SeparableBlur::RadiusFor(float blurSize) {
    if (!(blurSize >= 1.0f)) return 0;  // also false for NaN
    return static_cast<int>(std::lround(std::min(blurSize, static_cast<float>(kMaxRadius))));
}

void SeparableBlur::Apply(RenderTexture& texture, int radius) {
    if (radius <= 0) return;
    const int w = texture.width();
    const int h = texture.height();
    std::vector<Color32>& pixels = texture.pixels();
    std::vector<Color32> rows(pixels.size());
    const std::vector<float> weights = TentWeights(radius);
    for (int y = 0; y < h; ++y) {
        const ptrdiff_t start = static_cast<ptrdiff_t>(y) * w;
        BlurLine(pixels.data() + start, rows.data() + start, w, 1, weights, radius);
    }
    for (int x = 0; x < w; ++x) BlurLine(rows.data() + x, pixels.data() + x, h, w, weights, radius);
}

void SeparableBlur::Run(RenderTexture& destination, const Material& material) {
    Apply(destination, RadiusFor(ShaderPrograms::ReadFloat(material, kSizeProperty)));
}

void RegisterSeparableBlur() {
    ShaderPrograms::Register(SeparableBlur::kShaderName, &SeparableBlur::Run);
}

}  // namespace slg::platform
