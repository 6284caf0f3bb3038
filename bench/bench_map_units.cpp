// The map units' per-frame steps: 500 marches started from Lua and 5,000 animated soldiers, stepped
// by the three passes the persistent layer runs (soldier sweep, march movers, projectiles), against a
// plain loop doing the same arithmetic over plain arrays; and the timed-call scheduler with 5,000
// repeating 0.02 s timers against a plain binary heap of callbacks. Heap allocations per frame are
// counted after warm-up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "RatioReporter.h"
#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "luahost/LuaBehaviour.h"
#include "mapunits/UpdateAtkEftHelper.h"
#include "mapunits/UpdateHelper.h"
#include "mapunits/UpdateMaterial.h"
#include "mapunits/UpdateTeamPos.h"
#include "mapunits/UpdateTeamPosHelper.h"
#include "platform/assets/BundleArchiveWriter.h"
#include "platform/assets/Texture2D.h"
#include "platform/base/Application.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/InvokeScheduler.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace {
// Atomic because any thread may allocate, and constant-initialized, so allocations made while
// other statics are being constructed are counted correctly.
std::atomic<long> allocations{0};
}  // namespace

// The replaced global operators pair malloc with free, which GCC cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Counts every heap allocation of the process (the benchmarks read the count around their frames).
void* operator new(std::size_t size) {
    // Relaxed order is enough, since the number guards no other data. The standard array form of
    // new forwards here, so arrays are counted too.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form has to be replaced along with the plain one, so that whichever the compiler picks
// gives malloc's memory back to free.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using slg::platform::Vector3;

constexpr int kMarches = 500;
constexpr int kSoldiers = 5000;
constexpr int kTimers = 5000;
// Serves both as the simulated frame length and as the timers' period, so each timer falls due
// once per frame.
constexpr float kFrame = 0.02f;

// Empty until the UnitWorld constructor fills it. AdvanceFrame dereferences it, so a benchmark
// must call World() before its first frame.
std::shared_ptr<slg::platform::ManualClock> clock_;

void AdvanceFrame() {
    // The clock moves before the frame is begun, and by a fixed step, so the simulated time does
    // not depend on how long the steps really take.
    clock_->Advance(kFrame);
    slg::platform::Time::BeginFrame();
}

// A soldier sprite bundle: 5 directions x 8 walking frames, body and shadow.
void WriteSoldierBundle(const std::filesystem::path& folder) {
    // A single opaque pixel is encoded once and stored under both texture names; every sprite
    // rectangle covers just that pixel.
    slg::platform::Texture2D pixel("px", 1, 1);
    pixel.SetPixel32(0, 0, slg::platform::Color32(255, 255, 255, 255));
    const std::vector<uint8_t> png = pixel.EncodeToPNG();
    std::string sprites;
    for (int dir = 1; dir <= 5; ++dir)
        for (int frame = 1; frame <= 8; ++frame) {
            // The comma goes in front of every entry but the first, which keeps the JSON list free
            // of a trailing one.
            if (!sprites.empty()) sprites += ",";
            sprites += "{\"name\": \"Archer_walk_" + std::to_string(dir) + "_" + std::to_string(frame) +
                       "\", \"rect\": [0, 0, 1, 1]}";
        }
    slg::platform::BundleArchiveWriter writer;
    // Body and shadow atlases share the same 40 sprite names, Archer_walk_1_1 to Archer_walk_5_8,
    // and differ only in the texture they point to.
    for (const std::string name : {"Archer", "Archer_Shadow"}) {
        writer.Add(name + ".png", png);
        const std::string atlas = "{\"texture\": \"" + name + ".png\", \"sprites\": [" + sprites + "]}";
        writer.Add(name + ".atlas", std::vector<uint8_t>(atlas.begin(), atlas.end()));
    }
    writer.WriteTo(folder / "hero_archer");
}

// The world of the unit benchmark, made once: marches started by a Lua script, soldiers walking.
struct UnitWorld {
    // The order matters: the clock is installed before any object exists, and the bundle is
    // written into the packaged folder before a soldier asks for "Archer".
    UnitWorld() {
        clock_ = std::make_shared<slg::platform::ManualClock>();
        slg::platform::Clock::Install(clock_);
        slg::platform::Log::SetConsole(false);
        const auto root = std::filesystem::temp_directory_path() / "slg_bench_map_units";
        std::filesystem::create_directories(root / "packaged");
        std::filesystem::create_directories(root / "data");
        slg::platform::Application::SetStreamingAssetsPath((root / "packaged").string());
        slg::platform::Application::SetPersistentDataPath((root / "data").string());
        WriteSoldierBundle(root / "packaged");

        std::vector<slg::platform::Value> units;
        for (int i = 0; i < kMarches; ++i) {
            auto* object = slg::platform::SceneObject::Create("march");
            object->AddComponent<slg::LuaBehaviour>();
            units.emplace_back(
                slg::platform::Ref<slg::platform::Object>(object->AddComponent<slg::UpdateTeamPos>()));
        }
        state = slg::LuaBehaviour::luaEnv();
        // The script below reads this global, so it must be set before DoString runs. Lua's ipairs
        // counts from 1, so the marches get ids 1 to 500.
        state->SetGlobal("units", slg::platform::Value(units));
        // Long zig-zag routes, so every march keeps walking and passing points while measured.
        state->DoString(R"(
            for i, unit in ipairs(units) do
                local path = {}
                for k = 0, 400 do path[#path + 1] = Vector3(k * 2, 0, (k % 2) * 3 + i) end
                unit:Init(i)
                unit:DoMyPath(path, 4 + i % 3, 0, 'onPoint', 'onEnd', false)
            end
        )");
        for (int i = 0; i < kSoldiers; ++i) {
            auto* object = slg::platform::SceneObject::Create("soldier");
            auto* soldier = object->AddComponent<slg::UpdateMaterial>();
            // Each renderer sits on a scene object of its own, one for the body and one for the
            // shadow, so 5,000 soldiers make 15,000 objects.
            soldier->meshRenderer = slg::platform::Ref<slg::platform::SpriteRenderer>(
                slg::platform::SceneObject::Create("body")->AddComponent<slg::platform::SpriteRenderer>());
            soldier->shadowRender = slg::platform::Ref<slg::platform::SpriteRenderer>(
                slg::platform::SceneObject::Create("shadow")->AddComponent<slg::platform::SpriteRenderer>());
            soldier->SetMatName("Archer");
            soldier->SetMatFrame("walk", 8, true, 0);
            // Start angles run from -180 to 179 and the targets below are spread by a different
            // stride, so the soldiers face and turn in many ways. Soldier 1, for example, goes
            // from -179 to -173.
            soldier->SetDegree(static_cast<float>(i % 360) - 180.0f, false);
            soldier->RotateDegree(static_cast<float>((i * 7) % 360) - 180.0f, 0.0f, 100.0f);
        }
        slg::platform::Engine::StepFrame(kFrame);  // the soldiers' first frame registers them
    }
    std::shared_ptr<slg::platform::LuaState> state;
};

UnitWorld& World() {
    // Built on the first call and shared by every later one. The benchmark library may run a
    // function several times, and each run continues with the same units instead of adding more.
    static UnitWorld world;
    return world;
}

// Calls the three passes directly instead of Engine::StepFrame, so that nothing else a frame does
// is timed.
void UnitSteps() {
    slg::UpdateHelper::Instance().Update();
    slg::UpdateTeamPosHelper::Instance().Update();
    slg::UpdateAtkEftHelper::Instance().Update();
}

void BM_UnitFrame(benchmark::State& state) {
    World();
    // Fifty frames, one simulated second, let the passes reach their steady state before anything
    // is timed or counted.
    for (int i = 0; i < 50; ++i) {
        AdvanceFrame();
        UnitSteps();
    }
    long allocated = 0;
    long frames = 0;
    for (auto _ : state) {
        AdvanceFrame();
        // Read after AdvanceFrame, so allocations made while opening the frame are left out of the
        // count, although that call is inside the timed loop.
        const long before = allocations.load();
        UnitSteps();
        allocated += allocations.load() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
    // Read once after the loop, so it shows the value left by the last frame, not an average.
    state.counters["soldiers/frame"] = slg::UpdateHelper::Instance().countPreFrame;
}
BENCHMARK(BM_UnitFrame)->Unit(benchmark::kMicrosecond);

// The same work on plain arrays: the movers' path walk and the sweep's 100 soldier steps a frame
// (turn arithmetic, facing choice, a frame-name lookup by hash, frame advance).
struct PlainWorld {
    struct Mover {
        std::vector<Vector3> path;
        // The path point the mover last passed; covered is the distance walked beyond it.
        int index = 0;
        float covered = 0.0f;
        float speed = 0.0f;
        Vector3 position;
    };
    struct Soldier {
        float degree = 0.0f, delta = 0.0f, time = 0.0f, target = 0.0f;
        int dir = 1, frame = 1;
        // Points at a value inside names. That stays valid because the map is not changed after
        // construction.
        const std::string* shown = nullptr;
    };
    PlainWorld() {
        for (int i = 0; i < kMarches; ++i) {
            Mover m;
            for (int k = 0; k <= 400; ++k)
                m.path.emplace_back(static_cast<float>(k * 2), 0.0f, static_cast<float>((k % 2) * 3 + i));
            m.speed = 4.0f + static_cast<float>(i % 3);
            movers.push_back(std::move(m));
        }
        // Holds the same 40 names as the sprite bundle, so each key built in Frame is found.
        for (int dir = 1; dir <= 5; ++dir)
            for (int frame = 1; frame <= 8; ++frame) {
                const std::string name = "Archer_walk_" + std::to_string(dir) + "_" + std::to_string(frame);
                names.emplace(name, name);
            }
        soldiers.resize(kSoldiers);
        for (int i = 0; i < kSoldiers; ++i) {
            soldiers[static_cast<size_t>(i)].degree = static_cast<float>(i % 360) - 180.0f;
            // Each sweep step uses up 0.1 of this time and turns the soldier by 0.5 * 0.1 = 0.05
            // degrees, so the turn lasts about 1,000 steps.
            soldiers[static_cast<size_t>(i)].time = 100.0f;
            soldiers[static_cast<size_t>(i)].delta = 0.5f;
        }
    }
    void Frame() {
        for (Mover& m : movers) {
            m.covered += m.speed * kFrame;
            // Passes as many points as the distance allows, carrying the remainder over.
            // Neighbouring points are about 3.606 apart, so a covered value of 3.65 moves to the
            // next segment with about 0.044 left. At the last point the loop ends and position
            // keeps its value.
            while (m.index + 1 < static_cast<int>(m.path.size())) {
                const Vector3& a = m.path[static_cast<size_t>(m.index)];
                const Vector3& b = m.path[static_cast<size_t>(m.index) + 1];
                const float d = Vector3::Distance(a, b);
                if (m.covered > d) {
                    m.covered -= d;
                    ++m.index;
                    continue;
                }
                m.position = a + (b - a).normalized() * m.covered;
                break;
            }
        }
        sweepTime += kFrame;
        if (cursor >= soldiers.size()) {
            // A finished sweep waits here until more than 0.1 s has built up since the previous
            // one began; the movers above have already been stepped.
            if (sweepTime <= 0.1f) return;
            sweepTime = 0.0f;
            cursor = 0;
            // The sweep's batch rule: the list over the frames per interval, at least 100.
            const size_t n = soldiers.size() / static_cast<size_t>(0.1f / kFrame);
            // With 5,000 soldiers and five frames per interval n is 1,000 and the batch 1,003, so
            // a sweep takes five frames, the last handling 988. The two cases join smoothly: 97
            // gives 100 and 98 gives 101.
            batch = n < 98 ? 100 : n + 3;
        }
        const size_t end = std::min(cursor + batch, soldiers.size());
        char key[32];
        for (; cursor < end; ++cursor) {
            Soldier& s = soldiers[cursor];
            if (s.time > 0.1f) {
                s.time -= 0.1f;
                s.degree += s.delta * 0.1f;
            }
            // Only the upper end needs wrapping, because delta is positive and the angle never
            // falls.
            if (s.degree > 180.0f) s.degree -= 360.0f;
            const float a = std::fabs(s.degree);
            // The sign is dropped, so left and right share a facing: 0 gives 3, 45 gives 2, 90
            // gives 1, 135 gives 4 and 180 gives 5.
            s.dir = a < 17 ? 3 : a < 72 ? 2 : a < 108 ? 1 : a < 163 ? 4 : 5;
            std::snprintf(key, sizeof key, "Archer_walk_%d_%d", s.dir, s.frame);
            auto it = names.find(key);
            if (it != names.end()) s.shown = &it->second;
            // Frames are numbered from 1 as in the sprite names, so 8 is followed by 1.
            if (++s.frame > 8) s.frame = 1;
        }
    }
    std::vector<Mover> movers;
    std::vector<Soldier> soldiers;
    std::unordered_map<std::string, std::string> names;
    // Starts at the end, as if a sweep had just finished, so the first sweep waits out the
    // interval and works out its batch before using it.
    size_t cursor = kSoldiers;
    size_t batch = 100;
    float sweepTime = 0.0f;
};

void BM_UnitFrameReference(benchmark::State& state) {
    // Static, so building the paths and names is not timed and repeated runs carry on from where
    // the last one stopped.
    static PlainWorld world;
    for (auto _ : state) {
        world.Frame();
        benchmark::DoNotOptimize(world.movers.front().position);
    }
}
BENCHMARK(BM_UnitFrameReference)->Unit(benchmark::kMicrosecond);

// --- the scheduler ----------------------------------------------------------------------------

class Ticker : public slg::platform::MonoBehaviour {
  public:
    int ticks = 0;
    void Tick() { ++ticks; }
};

// InvokeRepeating is given the method as the text "Tick", so the class has to be described to the
// reflection layer with that name.
const slg::bench::BenchClassRegistration registerTicker([] {
    slg::platform::Reflect::Class<Ticker>("BenchMapTicker")
        .Base<slg::platform::MonoBehaviour>()
        .Method("Tick", &Ticker::Tick);
});

void BM_RepeatingTimers(benchmark::State& state) {
    World();
    // Static, so that repeated runs reuse these timers; otherwise every run would add another
    // 5,000 and the load would grow.
    static std::vector<Ticker*> tickers = [] {
        std::vector<Ticker*> made;
        for (int i = 0; i < kTimers; ++i) {
            made.push_back(slg::platform::SceneObject::Create("ticker")->AddComponent<Ticker>());
            made.back()->InvokeRepeating("Tick", 0.0f, kFrame);
        }
        return made;
    }();
    // Takes the timers through their first calls, so one-time allocations there stay out of the
    // count.
    for (int i = 0; i < 5; ++i) {
        AdvanceFrame();
        slg::platform::InvokeScheduler::RunDue(slg::platform::Time::timeAsDouble());
    }
    long allocated = 0, frames = 0;
    for (auto _ : state) {
        AdvanceFrame();
        const long before = allocations.load();
        slg::platform::InvokeScheduler::RunDue(slg::platform::Time::timeAsDouble());
        allocated += allocations.load() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
    // The number of timers, not a measured count: with period and frame equal, each is due once a
    // frame.
    state.counters["calls/frame"] = kTimers;
}
BENCHMARK(BM_RepeatingTimers)->Unit(benchmark::kMicrosecond);

void BM_RepeatingTimersReference(benchmark::State& state) {
    struct Entry {
        double due;
        uint64_t id;
        // Together with std::greater this puts the earliest entry on top. Equal due times are
        // common here, and the id then keeps the calls in creation order.
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : id > o.id; }
    };
    std::vector<int> ticks(kTimers, 0);
    std::vector<std::function<void()>> calls;
    for (int i = 0; i < kTimers; ++i) calls.emplace_back([&ticks, i] { ++ticks[static_cast<size_t>(i)]; });
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
    for (int i = 0; i < kTimers; ++i) heap.push({0.0, static_cast<uint64_t>(i)});
    std::vector<Entry> again;
    again.reserve(kTimers);
    double now = 0.0;
    for (auto _ : state) {
        now += kFrame;
        while (!heap.empty() && heap.top().due <= now + 1e-6) {
            Entry e = heap.top();
            heap.pop();
            calls[e.id]();
            // Set aside instead of pushed at once. In the first frame now is 0.02 and an entry due
            // at 0.0 would return due at 0.02, so it would run twice in that frame.
            again.push_back({e.due + kFrame, e.id});
        }
        for (const Entry& e : again) heap.push(e);
        // clear keeps the reserved capacity, so refilling the list in the next frame allocates
        // nothing.
        again.clear();
    }
    benchmark::DoNotOptimize(ticks.data());
}
BENCHMARK(BM_RepeatingTimersReference)->Unit(benchmark::kMicrosecond);

}  // namespace

SLG_BENCH_MAIN()
