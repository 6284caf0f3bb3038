// Fog of war hot paths, each against a plain reference:
// - a full fog refresh (reset + 64 blocks of 100x100 at 70 % fog, change detection and merge) against
//   the floor of decoding the same blocks with LZ4 and one pass over the 640,000 cells, and against
//   that floor plus writing the refresh's two lists; the literal hash-map form of the rules is timed
//   beside them for scale;
// - painting the merged squares from Lua: one batch call against one call per square;
// - the fog exploration search on the 800 grid against its literal reference (same chosen cell);
// - the area road check and area distance on a 6x6 grid of areas (absolute times).
#include <lz4.h>

#include <random>
#include <string>
#include <vector>

#include "../tests/worldmap/AreaGrids.h"
#include "../tests/worldmap/LiteralFogSearch.h"
#include "../tests/worldmap/LiteralFogTool.h"
#include "RatioReporter.h"
#include "platform/base/Log.h"
#include "platform/codec/Lz4Block.h"
#include "platform/lua/LuaState.h"
#include "platform/reflect/Value.h"
#include "platform/scene/SceneObject.h"
#include "worldmap/AreaConnectCheck.h"
#include "worldmap/FogSearch.h"
#include "worldmap/LZ4Tool.h"
#include "worldmap/TextureSet.h"

namespace {

using slg::LZ4Tool;

// 64 compressed blocks of 100x100 cells, 70 % of them '1' (fog), seeded.
const std::vector<std::string>& Blocks() {
    static const std::vector<std::string> blocks = [] {
        std::mt19937 random(11);
        std::vector<std::string> out;
        for (int b = 0; b < 64; ++b) {
            std::string cells(10000, '0');
            for (auto& c : cells) c = random() % 10 < 7 ? '1' : '0';
            out.push_back(slg::platform::Lz4Block::Compress(cells));
        }
        return out;
    }();
    return blocks;
}

void Quiet() {
    slg::platform::Log::SetFilter(slg::platform::LogType::Error);
}

void FogRefresh_ours(benchmark::State& state) {
    Quiet();
    LZ4Tool tool;
    for (auto _ : state) {
        tool.MemsetFogData(0, 800);
        for (int b = 0; b < 64; ++b)
            tool.ProcessFogData(800, Blocks()[static_cast<size_t>(b)], 100, b, b == 63);
        benchmark::DoNotOptimize(tool.MapFogChangeInfos().size());
    }
    state.counters["squares"] = static_cast<double>(tool.MapFogChangeInfos().size());
}

// The floor: LZ4 decoding of the same blocks and one pass writing every cell's state.
void FogRefresh_reference(benchmark::State& state) {
    std::vector<int8_t> cells(640000);
    std::string bytes(10000, '\0');
    for (auto _ : state) {
        for (int b = 0; b < 64; ++b) {
            const auto& block = Blocks()[static_cast<size_t>(b)];
            LZ4_decompress_safe(block.data(), bytes.data(), static_cast<int>(block.size()), 10000);
            const int x0 = (b % 8) * 100, y0 = (b / 8) * 100;
            for (int cy = 0; cy < 100; ++cy) {
                for (int cx = 0; cx < 100; ++cx) {
                    cells[static_cast<size_t>(x0 + cx + (y0 + cy) * 800)] =
                        bytes[static_cast<size_t>(cx + cy * 100)] == '1';
                }
            }
        }
        benchmark::DoNotOptimize(cells.data());
    }
}

// The floor plus the refresh's output: the same decoding and pass, each changed cell's key appended
// (in the pass's row order) and the refresh's squares copied into a kept list. It shows how much of
// the distance to the floor is only the writing of the two lists.
void FogRefreshLists_reference(benchmark::State& state) {
    Quiet();
    const std::vector<slg::FogChangeInfonfo> squares = [] {
        LZ4Tool tool;
        tool.MemsetFogData(0, 800);
        for (int b = 0; b < 64; ++b)
            tool.ProcessFogData(800, Blocks()[static_cast<size_t>(b)], 100, b, b == 63);
        return tool.MapFogChangeInfos();
    }();
    std::vector<int8_t> cells(640000);
    std::vector<int32_t> keys;
    std::vector<slg::FogChangeInfonfo> out;
    std::string bytes(10000, '\0');
    for (auto _ : state) {
        keys.clear();
        out.clear();
        for (int b = 0; b < 64; ++b) {
            const auto& block = Blocks()[static_cast<size_t>(b)];
            LZ4_decompress_safe(block.data(), bytes.data(), static_cast<int>(block.size()), 10000);
            const int x0 = (b % 8) * 100, y0 = (b / 8) * 100;
            const size_t first = keys.size();
            keys.resize(first + 10000);
            size_t kept = first;
            for (int cy = 0; cy < 100; ++cy) {
                for (int cx = 0; cx < 100; ++cx) {
                    const int key = x0 + cx + (y0 + cy) * 800;
                    const bool one = bytes[static_cast<size_t>(cx + cy * 100)] == '1';
                    cells[static_cast<size_t>(key)] = one;
                    keys[kept] = key;
                    kept += one;
                }
            }
            keys.resize(kept);
        }
        out.insert(out.end(), squares.begin(), squares.end());
        benchmark::DoNotOptimize(cells.data());
        benchmark::DoNotOptimize(keys.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["keys"] = static_cast<double>(keys.size());
}

void FogRefreshLiteralHashMaps(benchmark::State& state) {
    slg::test::LiteralFogTool tool;
    for (auto _ : state) {
        tool.MemsetFogData(0, 800);
        for (int b = 0; b < 64; ++b)
            tool.ProcessFogData(800, Blocks()[static_cast<size_t>(b)], 100, b, b == 63);
        benchmark::DoNotOptimize(tool.MapFogChangeInfos.size());
    }
}

BENCHMARK(FogRefresh_ours)->Name("FogRefresh/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FogRefresh_reference)->Name("FogRefresh/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(FogRefresh_ours)->Name("FogRefreshLists/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FogRefreshLists_reference)->Name("FogRefreshLists/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(FogRefreshLiteralHashMaps)->Unit(benchmark::kMillisecond);

// Lua paints every merged square of a refresh into an 804x804 texture (margin 2).
class LuaPaint {
  public:
    LuaPaint() {
        Quiet();
        auto& tool = LZ4Tool::Instance();
        tool.MemsetFogData(0, 800);
        for (int b = 0; b < 64; ++b)
            tool.ProcessFogData(800, Blocks()[static_cast<size_t>(b)], 100, b, b == 63);
        set_ = slg::platform::SceneObject::Create("fog")->AddComponent<slg::TextureSet>();
        set_->CreatTexture2D(804, 804, 4, false, "Fog", 2);
        lua_.SetGlobal("fogSet", slg::platform::Value(static_cast<slg::platform::Object*>(set_)));
        lua_.DoString(R"(
            fogColor, clearColor = {0.1, 0.1, 0.1, 1}, {0, 0, 0, 0}
            function PaintEach()
                local n = LZ4Tool.GetFogChangeCount()
                for i = 0, n - 1 do
                    local s = LZ4Tool.GetFogChange(i)
                    fogSet:SetTextureColorBySize(s.idx % 800, s.idx // 800, s.size,
                                                 s.state == 1 and fogColor or clearColor, 'Fog')
                end
                fogSet:Apply('Fog')
                return n
            end
            function PaintBatch()
                local n = fogSet:SetTextureColorByFogChanges(clearColor, fogColor, 'Fog')
                fogSet:Apply('Fog')
                return n
            end)");
    }
    // Clears the texture so each run paints every pixel again.
    int Run(const char* function) {
        set_->MemsetDestTexture(slg::platform::Color(0.5f, 0, 0, 1), slg::platform::Color(2, 2, 2, 2), "Fog");
        return static_cast<int>(lua_.DoString(std::string("return ") + function + "()").at(0).AsInt());
    }

  private:
    slg::platform::LuaState lua_;
    slg::TextureSet* set_ = nullptr;
};

void FogPaintLua_ours(benchmark::State& state) {
    LuaPaint paint;
    int squares = 0;
    for (auto _ : state) squares = paint.Run("PaintBatch");
    state.counters["squares"] = squares;
}

void FogPaintLua_reference(benchmark::State& state) {
    LuaPaint paint;
    int squares = 0;
    for (auto _ : state) squares = paint.Run("PaintEach");
    state.counters["squares"] = squares;
}

BENCHMARK(FogPaintLua_ours)->Name("FogPaintLua/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FogPaintLua_reference)->Name("FogPaintLua/reference")->Unit(benchmark::kMillisecond);

// Argument 0: no fog anywhere (every sector swept, every ray to the border). Argument 1: fog only on
// the border ring, so every ray marches ~400 cells and then checks its block and the areas.
// Argument 2: as 1, with one fog cell set before each search (the search's own tables are rebuilt).
template <typename Search>
void PrepareSearchGrid(Search& search, int variant) {
    search.Init(800);
    search.SetFogInfoBySize(0, 0, 800, 1);
    if (variant >= 1) {
        search.SetFogInfoBySize(0, 0, 800, 0);
        search.SetFogInfoBySize(1, 1, 798, 1);
    }
}

slg::platform::Vector2 RunSearch(slg::FogSearch& search) {
    search.ClearFogSearchData();
    return search.GetSurrroundFog({400, 410}, 20, "", 10, false);
}

slg::platform::Vector2 RunSearch(slg::test::LiteralFogSearch& search) {
    search.searchAngleInfos.clear();
    return search.GetSurrroundFog({400, 410}, 20, "", 10, false);
}

template <typename Search>
void FogSearchWorstCase(benchmark::State& state) {
    Quiet();
    slg::test::InstallAreaGrid(slg::AreaConnectCheck::Instance(), 3, 800.0f);
    Search search;
    PrepareSearchGrid(search, static_cast<int>(state.range(0)));
    slg::FogSearch fast;
    slg::test::LiteralFogSearch literal;
    PrepareSearchGrid(fast, static_cast<int>(state.range(0)));
    PrepareSearchGrid(literal, static_cast<int>(state.range(0)));
    if (RunSearch(fast) != RunSearch(literal)) state.SkipWithError("the searches chose different cells");
    const bool changeFirst = state.range(0) == 2;
    for (auto _ : state) {
        if (changeFirst) search.SetFogInfoBySize(1, 1, 1, 1);
        benchmark::DoNotOptimize(RunSearch(search));
    }
}

BENCHMARK_TEMPLATE(FogSearchWorstCase, slg::FogSearch)
    ->Name("FogSearch/ours")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(FogSearchWorstCase, slg::test::LiteralFogSearch)
    ->Name("FogSearch/reference")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

void AreaRoadCheck6x6(benchmark::State& state) {
    auto& check = slg::AreaConnectCheck::Instance();
    slg::test::InstallAreaGrid(check, 6, 100.0f);
    const std::vector<slg::platform::Vector2> open = {{100, 50}, {200, 50}, {150, 100}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(check.IsRoadExist({50, 0, 50}, {550, 0, 550}, open, false, true));
    }
}

void AreaDistance6x6(benchmark::State& state) {
    auto& check = slg::AreaConnectCheck::Instance();
    slg::test::InstallAreaGrid(check, 6, 100.0f);
    slg::FogSearch search;
    search.Init(800);
    search.fogSearchResInfo.selfAreaId = 1;
    int target = 0;
    for (auto _ : state) {
        check.InitAreaConnectCheck();  // forget the remembered lengths: every call searches
        target = (target + 7) % 36;
        benchmark::DoNotOptimize(
            search.CheckArea({50.0f + 100.0f * (target % 6), 50.0f + 100.0f * (target / 6)}));
    }
}

BENCHMARK(AreaRoadCheck6x6)->Unit(benchmark::kMicrosecond);
BENCHMARK(AreaDistance6x6)->Unit(benchmark::kMicrosecond);

}  // namespace

SLG_BENCH_MAIN()
