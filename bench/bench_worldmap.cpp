// The world map's hot paths on the generated kingdom: LoadLodConfig (every table, both indexes) against a
// plain reader that only splits the same texts; LoadTrees while panning at each level, with the heap
// allocations per call counted; and a Lua loop reading a merged-index cell through the views against a
// plain Lua table holding the same values.
#include "RatioReporter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>

#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/lua/LuaState.h"
#include "shell/config/FolderTableSource.h"
#include "worldmap/CSVLodMap.h"
#include "worldmap/TreesMgr.h"

// GCC pairs the replaced operator delete's free() with the library's operator new at inlined call
// sites and warns; the replacement new below is malloc, so the pair is right.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> allocations{0};
std::atomic<long> allocatedBytes{0};
}  // namespace

// Counting every heap allocation of the process (the bench's own counting allocator).
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using slg::CSVLodMap;
using slg::TreesMgr;

const std::filesystem::path kContent = std::filesystem::path(SLG_BINARY_DIR) / "worldmap" / "content";

// Every table text of the kingdom, read once, so the loads measure parsing and indexing only.
const std::map<std::string, std::string>& Texts() {
    static const std::map<std::string, std::string> texts = [] {
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(kContent / "csvmap")) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            out[entry.path().stem().string()] = s.str();
        }
        return out;
    }();
    return texts;
}

void UseTexts(CSVLodMap& map) {
    map.SetTextSource([](const std::string&, const std::string& name) -> std::optional<std::string> {
        auto it = Texts().find(name);
        if (it == Texts().end()) return std::nullopt;
        return it->second;
    });
}

void BM_LoadLodConfig(benchmark::State& state) {
    slg::platform::Log::SetFilter(slg::platform::LogType::Error);
    CSVLodMap map;
    UseTexts(map);
    long bytes = 0;
    for (auto _ : state) {
        const long before = allocatedBytes.load();
        map.LoadLodConfig(1);
        bytes = allocatedBytes.load() - before;
        benchmark::DoNotOptimize(map.Dic_MapLodHighConfig.size());
    }
    state.counters["allocated_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LoadLodConfig)->Unit(benchmark::kMillisecond);

// The same texts cut into lines and cells, nothing more.
void BM_LoadLodConfigReference(benchmark::State& state) {
    long bytes = 0;
    for (auto _ : state) {
        const long before = allocatedBytes.load();
        std::vector<std::vector<std::string>> rows;
        for (const auto& [name, text] : Texts()) {
            std::istringstream in(text);
            std::string line;
            while (std::getline(in, line)) {
                std::vector<std::string> cells;
                std::istringstream cellsIn(line);
                std::string cell;
                while (std::getline(cellsIn, cell, ',')) cells.push_back(cell);
                rows.push_back(std::move(cells));
            }
        }
        bytes = allocatedBytes.load() - before;
        benchmark::DoNotOptimize(rows.size());
    }
    state.counters["allocated_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LoadLodConfigReference)->Unit(benchmark::kMillisecond);

void SetUpTrees() {
    static bool done = false;
    if (done) return;
    done = true;
    slg::platform::Log::SetFilter(slg::platform::LogType::Error);
    const auto data = std::filesystem::temp_directory_path() / "slg-bench-worldmap";
    std::filesystem::create_directories(data / "update");
    slg::platform::Application::SetPersistentDataPath(data.string());
    slg::platform::Application::SetStreamingAssetsPath(
        (std::filesystem::path(SLG_BINARY_DIR) / "worldmap" / "packaged").string());
    UseTexts(CSVLodMap::Instance());
    CSVLodMap::Instance().LoadLodConfig(1);
    TreesMgr::Instance().InitTreesMgr();
}

// A view of the level's usual size panned one step per call along a diagonal and back.
void BM_LoadTreesPanning(benchmark::State& state) {
    SetUpTrees();
    const int level = static_cast<int>(state.range(0));
    const float half = level == 0 ? 45.0f : 45.0f * static_cast<float>(CSVLodMap::LodScaleMap().at(level));
    const float step = half / 8.0f;
    TreesMgr& trees = TreesMgr::Instance();
    int i = 0;
    auto pan = [&] {
        const float c = 600.0f + step * static_cast<float>(i % 64);
        ++i;
        trees.LoadTrees(level, c - half, c - half * 0.75f, c + half, c + half * 0.75f);
    };
    for (int warm = 0; warm < 128; ++warm) pan();  // pools grow to the largest view once
    i = 0;
    const long before = allocations.load();
    long calls = 0, shown = 0;
    for (auto _ : state) {
        pan();
        ++calls;
        shown += static_cast<long>(trees.listObjTreesShow.size());
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(calls);
    state.counters["trees_per_call"] = static_cast<double>(shown) / static_cast<double>(calls);
}
BENCHMARK(BM_LoadTreesPanning)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Reading every tree position of one merged cell from Lua.
constexpr const char* kViewLoop = R"(
    local cell = CSVLodMap.Instance.Dic_MapLodHighConfig[1]['10_10']
    local sum = 0
    for i = 0, #cell - 1 do local t = cell[i] sum = sum + t.pos.x end
    return sum)";

void BM_LuaMergedCellView(benchmark::State& state) {
    SetUpTrees();
    slg::platform::LuaState lua;
    for (auto _ : state) benchmark::DoNotOptimize(lua.DoString(kViewLoop));
}
BENCHMARK(BM_LuaMergedCellView)->Unit(benchmark::kMicrosecond);

void BM_LuaMergedCellViewReference(benchmark::State& state) {
    SetUpTrees();
    slg::platform::LuaState lua;
    // The same values as a plain Lua table of tables.
    lua.DoString(R"(
        local cell = CSVLodMap.Instance.Dic_MapLodHighConfig[1]['10_10']
        plain = {}
        for i = 0, #cell - 1 do local t = cell[i] plain[i] = {pfId = t.pfId, pos = {x = t.pos.x, y = 0, z = t.pos.z}} end
        plainMap = {Dic_MapLodHighConfig = {[1] = {['10_10'] = plain}}})");
    for (auto _ : state)
        benchmark::DoNotOptimize(lua.DoString(R"(
            local cell = plainMap.Dic_MapLodHighConfig[1]['10_10']
            local sum = 0
            for i = 0, #cell do local t = cell[i] sum = sum + t.pos.x end
            return sum)"));
}
BENCHMARK(BM_LuaMergedCellViewReference)->Unit(benchmark::kMicrosecond);

}  // namespace

SLG_BENCH_MAIN()
