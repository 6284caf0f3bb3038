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

// Tent weights r + 1 - |k| for k = -r..r; they sum to (r + 1)^2, so a line of bytes sums in 32 bits.
std::vector<int> TentWeights(int radius) {
    std::vector<int> weights;
    for (int k = -radius; k <= radius; ++k) weights.push_back(radius + 1 - std::abs(k));
    return weights;
}

// One line of `count` pixels, `stride` apart, from `in` into `out`; beyond both ends the edge pixel
// repeats. Only the first and last `radius` pixels need the clamp.
void BlurLine(const Color32* in, Color32* out, int count, int stride, const std::vector<int>& weights,
              int radius) {
    const int total = (radius + 1) * (radius + 1);
    auto emit = [&](int i, const std::array<int, 4>& sum) {
        auto byte = [total](int v) { return static_cast<uint8_t>((v + total / 2) / total); };
        out[static_cast<ptrdiff_t>(i) * stride] =
            Color32(byte(sum[0]), byte(sum[1]), byte(sum[2]), byte(sum[3]));
    };
    auto add = [](std::array<int, 4>& sum, const Color32& c, int w) {
        sum[0] += w * c.r;
        sum[1] += w * c.g;
        sum[2] += w * c.b;
        sum[3] += w * c.a;
    };
    for (int i = 0; i < count; ++i) {
        std::array<int, 4> sum{0, 0, 0, 0};
        if (i >= radius && i + radius < count) {
            const Color32* at = in + static_cast<ptrdiff_t>(i - radius) * stride;
            for (int k = 0; k <= 2 * radius; ++k, at += stride)
                add(sum, *at, weights[static_cast<size_t>(k)]);
        } else {
            for (int k = -radius; k <= radius; ++k) {
                const int from = std::clamp(i + k, 0, count - 1);
                add(sum, in[static_cast<ptrdiff_t>(from) * stride], weights[static_cast<size_t>(k + radius)]);
            }
        }
        emit(i, sum);
    }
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
    const std::vector<int> weights = TentWeights(radius);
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
