// Tween stepping cost: 10 000 running float tweens stepped by TweenManager::Update, against a plain
// loop that moves 10 000 floats along the same ease. Prints the ratio of the two per-frame times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "platform/tween/DOTween.h"

namespace {

using slg::platform::DOTween;
using slg::platform::Ease;
using slg::platform::TweenManager;

// Compares stepping many looping eased floats through the tween manager with doing it in a bare
// loop. Both benchmarks use the same end values, durations and frame step, and write into a local
// array of floats. The reporter collects their times while the benchmarks run, and main then
// prints one divided by the other.
constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// The reference: what a hand-written animation loop would do for the same motion.
struct PlainTween {
    // Points into the caller's array, which must not be resized or freed while the tween is in
    // use.
    float* target;
    float start;
    float change;
    float duration;
    float elapsed;
};

// Rises from 0 at t = 0 to 1 at t = d, fast at first: halfway through, it is already 0.75. d must
// not be zero.
float OutQuad(float t, float d) {
    t /= d;
    return -t * (t - 2.0f);
}

void PlainStep(std::vector<PlainTween>& tweens, float dt) {
    for (PlainTween& t : tweens) {
        // Passing the end subtracts whole durations instead of resetting to zero, so the overshoot
        // carries into the next loop: 0.51 of 0.5 continues at 0.01. Durations must be positive or
        // the subtraction would never finish.
        t.elapsed += dt;
        while (t.elapsed >= t.duration) t.elapsed -= t.duration;
        *t.target = t.start + t.change * OutQuad(t.elapsed, t.duration);
    }
}

void BM_PlainLoop(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<PlainTween> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        // Changes run from 1 to 7 and durations from 0.5 to 4.5 seconds, so the tweens do not all
        // wrap together.
        tweens.push_back({&values[static_cast<size_t>(i)], 0.0f, 1.0f + static_cast<float>(i % 7),
                          0.5f + static_cast<float>(i % 5), 0.0f});
    }
    for (auto _ : state) {
        PlainStep(tweens, kFrame);
        benchmark::DoNotOptimize(values.data());
        // Together with the line above, this forces the floats to be really written on every step.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}

void BM_TweenManagerUpdate(benchmark::State& state) {
    DOTween::Clear(true);
    DOTween::SetTweensCapacity(kTweens, 10);
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        // The getter and setter keep this raw pointer, so the tweens must be gone before values is
        // destroyed; the final Clear sees to that.
        float* v = &values[static_cast<size_t>(i)];
        DOTween::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + static_cast<float>(i % 7),
                           0.5f + static_cast<float>(i % 5))
            .SetEase(Ease::OutQuad)
            .SetLoops(-1);
    }
    for (auto _ : state) {
        TweenManager::Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
    DOTween::Clear(true);
}

BENCHMARK(BM_PlainLoop);
BENCHMARK(BM_TweenManagerUpdate);

// Remembers each benchmark's time per iteration so main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Keyed by name, so a repeated run under the same name replaces the earlier time.
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    slg::bench::RegisterBenchClasses();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto plain = reporter.times.find("BM_PlainLoop");
    auto tween = reporter.times.find("BM_TweenManagerUpdate");
    // A command-line filter can leave either benchmark out, and then no ratio is printed.
    if (plain != reporter.times.end() && tween != reporter.times.end() && plain->second > 0) {
        std::printf("tween step / plain loop, %d tweens per frame: %.2fx\n", kTweens,
                    tween->second / plain->second);
    }
    benchmark::Shutdown();
    return 0;
}
