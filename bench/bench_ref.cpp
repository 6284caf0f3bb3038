// Resolving weak references: Ref<T> (slot and generation) against std::weak_ptr::lock, the standard
// weak reference.
#include <memory>
#include <vector>

#include "RatioReporter.h"
#include "platform/scene/SceneObject.h"

using namespace slg::platform;

namespace {
// Counts how many weak references in a list still resolve. Both benchmarks keep every target alive
// during the timed loop, so each pass takes the success path for all entries, and creation and
// cleanup stay outside the timing.
void ResolveOurs(benchmark::State& state) {
    std::vector<Ref<SceneObject>> refs;
    for (int i = 0; i < state.range(0); ++i) refs.emplace_back(SceneObject::CreateDetached("o"));
    for (auto _ : state) {
        int live = 0;
        for (const auto& r : refs) live += r ? 1 : 0;
        benchmark::DoNotOptimize(live);
    }
    for (auto& r : refs) Object::DestroyImmediate(r.get());
}

void ResolveReference(benchmark::State& state) {
    struct Node {
        int value = 1;
    };
    // These owners keep the nodes alive; without them each weak_ptr would expire as soon as it was
    // stored.
    std::vector<std::shared_ptr<Node>> owners;
    std::vector<std::weak_ptr<Node>> refs;
    for (int i = 0; i < state.range(0); ++i) {
        owners.push_back(std::make_shared<Node>());
        refs.push_back(owners.back());
    }
    for (auto _ : state) {
        int live = 0;
        // A successful lock makes a temporary shared_ptr, so the reference count's rise and fall
        // is timed too.
        for (const auto& r : refs) live += r.lock() ? 1 : 0;
        benchmark::DoNotOptimize(live);
    }
}
}  // namespace

BENCHMARK(ResolveOurs)->Name("resolve/ours")->Arg(1000);
BENCHMARK(ResolveReference)->Name("resolve/reference")->Arg(1000);

SLG_BENCH_MAIN()
