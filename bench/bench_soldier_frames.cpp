// Soldier sprite frame names, asked for every frame by the unit sprites: the cache of LD (one text
// object per distinct name) against the plain reference that builds the name on every request.
#include <benchmark/benchmark.h>

#include <string>

#include "RatioReporter.h"
#include "startup/LD.h"

namespace {

constexpr int kFramesPerDirection = 16;

// 5 directions x 16 frames of one action: what a walking soldier cycles through.
void BM_SoFrame(benchmark::State& state) {
    auto& walk = slg::LD::GetSoldierMap("Archer", "walk");
    int step = 0;
    std::size_t length = 0;
    for (auto _ : state) {
        const int dir = 1 + step % 5;
        const int index = (step / 5) % kFramesPerDirection;
        const std::string& name = slg::LD::GetSoFrame(walk, "Archer", "walk", dir, index);
        length += name.size();
        ++step;
    }
    benchmark::DoNotOptimize(length);
}
BENCHMARK(BM_SoFrame);

void BM_SoFrameReference(benchmark::State& state) {
    int step = 0;
    std::size_t length = 0;
    for (auto _ : state) {
        const int dir = 1 + step % 5;
        const int index = (step / 5) % kFramesPerDirection;
        const std::string name =
            std::string("Archer") + "_" + "walk" + "_" + std::to_string(dir) + "_" + std::to_string(index);
        length += name.size();
        ++step;
    }
    benchmark::DoNotOptimize(length);
}
BENCHMARK(BM_SoFrameReference);

}  // namespace

SLG_BENCH_MAIN()
