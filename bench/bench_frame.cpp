// One frame of the engine with many updating components, against a plain loop of virtual calls over
// the same components.
#include <memory>
#include <vector>

#include "RatioReporter.h"
#include "platform/base/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"

using namespace slg::platform;

namespace {
class Spinner : public MonoBehaviour {
public:
    float angle = 0.0f;
    void Step() { angle += 0.5f; }

protected:
    void Update() override { Step(); }
};

void FrameOurs(benchmark::State& state) {
    auto clock = std::make_shared<ManualClock>();
    Clock::Install(clock);
    Engine::ResetForTests();
    for (int i = 0; i < state.range(0); ++i) SceneObject::Create("s")->AddComponent<Spinner>();
    // One untimed frame first, so that anything done only on the components' first frame stays out
    // of the measurement.
    Engine::StepFrame(0.016);
    for (auto _ : state) Engine::StepFrame(0.016);
    Engine::ResetForTests();
    Clock::InstallReal();
}

void FrameReference(benchmark::State& state) {
    // Does the same addition as Spinner through one virtual call, without any engine around it.
    struct Plain {
        virtual ~Plain() = default;
        virtual void Update() { angle += 0.5f; }
        float angle = 0.0f;
    };
    std::vector<std::unique_ptr<Plain>> items;
    for (int i = 0; i < state.range(0); ++i) items.push_back(std::make_unique<Plain>());
    for (auto _ : state) {
        for (auto& item : items) item->Update();
        // Makes the compiler treat the angles as read, so it must store them on every pass and
        // cannot fold the passes together.
        benchmark::ClobberMemory();
    }
}
}  // namespace

// Both sides take the same count, so each iteration stands for 1000 updates in either time.
BENCHMARK(FrameOurs)->Name("frame/ours")->Arg(1000);
BENCHMARK(FrameReference)->Name("frame/reference")->Arg(1000);

SLG_BENCH_MAIN()
