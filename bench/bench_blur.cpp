// The blur shader's CPU program on a down-sampled screen capture: the separable tent kernel (rows,
// then columns) against the plain reference, the same tent weights applied as one 2D kernel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "RatioReporter.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SeparableBlur.h"

using namespace slg::platform;

namespace {

// A 1280 x 720 screen at DownSample 2, with hard-edged stripes.
std::shared_ptr<RenderTexture> Capture() {
    auto t = RenderTexture::Make(640, 360);
    // The parity of x / 20 + y / 30 picks the colour, so it flips every 20 columns and every 30
    // rows: (25, 10) gives 1 + 0 and the first colour, (25, 35) gives 1 + 1 and the second.
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x)
            t->SetPixel(x, y,
                        (x / 20 + y / 30) % 2 ? Color32(240, 190, 50, 255) : Color32(50, 140, 230, 255));
    return t;
}

// The reference: every output pixel sums the (2r + 1)^2 neighbours with weight (r+1-|i|)(r+1-|j|).
void Blur2D(RenderTexture& texture, int radius) {
    const int w = texture.width();
    const int h = texture.height();
    // A copy, because the results go back into the same texture; reading from it directly would
    // mix already blurred neighbours into later pixels.
    const std::vector<Color32> in = texture.pixels();
    std::vector<Color32>& out = texture.pixels();
    // The weights sum to (radius + 1)^4: for radius 3 one axis gives 1+2+3+4+3+2+1 = 16, so total
    // is 256.
    float total = 0;
    for (int j = -radius; j <= radius; ++j)
        for (int i = -radius; i <= radius; ++i)
            total += static_cast<float>((radius + 1 - std::abs(i)) * (radius + 1 - std::abs(j)));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = -radius; j <= radius; ++j) {
                // Clamping repeats the border pixel outside the image, so every pixel sums the
                // full kernel and the one total fits them all.
                const int sy = std::clamp(y + j, 0, h - 1);
                for (int i = -radius; i <= radius; ++i) {
                    const int sx = std::clamp(x + i, 0, w - 1);
                    const float wgt =
                        static_cast<float>((radius + 1 - std::abs(i)) * (radius + 1 - std::abs(j)));
                    const Color32& c =
                        in[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)];
                    r += wgt * c.r;
                    g += wgt * c.g;
                    b += wgt * c.b;
                    a += wgt * c.a;
                }
            }
            // Rounds to nearest instead of truncating. The bounds are long because std::clamp
            // needs the type that std::lround returns.
            auto byte = [total](float v) {
                return static_cast<uint8_t>(std::clamp(std::lround(v / total), 0L, 255L));
            };
            out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                Color32(byte(r), byte(g), byte(b), byte(a));
        }
    }
}

void BM_Blur(benchmark::State& state) {
    auto t = Capture();
    const int radius = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SeparableBlur::Apply(*t, radius);
        benchmark::DoNotOptimize(t->pixels().data());
    }
}
BENCHMARK(BM_Blur)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_BlurReference(benchmark::State& state) {
    auto t = Capture();
    const int radius = static_cast<int>(state.range(0));
    // Each pass blurs the previous pass's output, but the loop counts depend only on size and
    // radius, so the number of steps stays the same.
    for (auto _ : state) {
        Blur2D(*t, radius);
        benchmark::DoNotOptimize(t->pixels().data());
    }
}
// Radius 3 reads 7 x 7 = 49 neighbours per pixel, radius 8 reads 17 x 17 = 289.
BENCHMARK(BM_BlurReference)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

SLG_BENCH_MAIN()
