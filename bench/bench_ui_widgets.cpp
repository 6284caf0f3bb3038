// UI widgets on their hot paths.
// - TableFling: a TableViewX flung through 10,000 rows, one row a frame, whose Lua refresh function
//   writes each cell's label. ours = the view's whole scroll step (range, recycling, placing, the
//   callbacks); reference = the same Lua callbacks alone, as many per frame as the view made. The
//   counter objects_made counts scene objects instantiated after warm-up (it must stay 0).
// - ListScroll: a ListView of 5,000 items of mixed heights, one scroll event per step. ours = the
//   list's scroll event (prefix sums, recycling, placing); reference = only the range and the live
//   cells' positions computed as plain sums over the items before each one, without any objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "RatioReporter.h"
#include "platform/base/Clock.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/reflect/ValueTraits.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/ListView.h"
#include "ui/ScrollRectX.h"
#include "ui/TableViewX.h"

namespace {

using namespace slg;
using namespace slg::platform;

struct Stage {
    Stage() {
        Clock::Install(std::make_shared<ManualClock>());
        Engine::ResetForTests();
        Screen::SetResolution(800, 600);
        SceneObject* root = SceneObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        canvas = root->AddComponent<Canvas>();
        Engine::StepFrame(1.0 / 60.0);
    }
    ~Stage() {
        Engine::ResetForTests();
        Clock::InstallReal();
    }
    RectTransform* Rect(const char* name, Transform* parent, Vector2 size) {
        auto* rect = SceneObject::Create(name)->AddComponent<RectTransform>();
        rect->SetParent(parent, false);
        rect->SetSizeDelta(size);
        return rect;
    }
    // A vertical view of 300 x 450 with a content rect and a 40-high cell template with a label.
    template <typename Scroll>
    RectTransform* View(Scroll*& scroll) {
        RectTransform* view = Rect("List", canvas->transform(), {300, 450});
        view->gameObject()->AddComponent<Image>();
        RectTransform* content = Rect("Content", view, {300, 0});
        content->SetAnchorMin({0.5f, 1});
        content->SetAnchorMax({0.5f, 1});
        content->SetPivot({0.5f, 1});
        scroll = view->gameObject()->template AddComponent<Scroll>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        return view;
    }
    SceneObject* Cell() {
        RectTransform* cell = Rect("Cell", nullptr, {300, 40});
        cell->gameObject()->AddComponent<Image>();
        Rect("Label", cell, {280, 40})->gameObject()->AddComponent<Text>();
        cell->gameObject()->SetActive(false);
        return cell->gameObject();
    }
    Canvas* canvas = nullptr;
};

constexpr const char* kRefresh = R"(
refreshes = 0
function refresh(cell, index)
    refreshes = refreshes + 1
    cell.transform:GetChild(0).gameObject:GetComponent("Text").text = "Row " .. index
end
)";

constexpr int kRows = 10000;

void TableFling(benchmark::State& state, bool ours) {
    Stage stage;
    ScrollRectX* scroll = nullptr;
    RectTransform* view = stage.View(scroll);
    auto* table = view->gameObject()->AddComponent<TableViewX>();
    table->m_cell = stage.Cell();
    LuaState lua;
    lua.DoString(kRefresh);
    LuaFunction refresh = lua.GetGlobalFunction("refresh");
    table->InitTableView(
        kRows, [&refresh](SceneObject* cell, int index) { refresh.Call(cell, index); }, 4, 0, nullptr);
    const float distance = table->totalScrollDistance();
    RectTransform* content = scroll->content();
    // Warm-up: one pass over the first rows fills the pool.
    float offset = 0.0f;
    for (int i = 0; i < 50; ++i) table->OnScrollValueChanged({0, 1.0f - (offset += 44.0f) / distance});
    const int objectsAfterWarmUp = content->childCount();
    const long refreshesBefore = lua.GetGlobal("refreshes").AsInt();
    long frames = 0;
    std::vector<SceneObject*> cells;
    for (const auto& [index, cell] : table->GetCells()) cells.push_back(cell.get());
    int next = 0;
    for (auto _ : state) {
        if (ours) {
            offset += 44.0f;
            if (offset > distance) {
                state.PauseTiming();
                offset = 0.0f;
                table->OnScrollValueChanged({0, 1.0f});
                state.ResumeTiming();
            }
            table->OnScrollValueChanged({0, 1.0f - offset / distance});
        } else {
            // About one row enters per frame: one callback per frame.
            refresh.Call(cells[static_cast<size_t>(next)], next);
            next = (next + 1) % static_cast<int>(cells.size());
        }
        ++frames;
    }
    if (ours) {
        state.counters["refreshes_per_frame"] =
            static_cast<double>(lua.GetGlobal("refreshes").AsInt() - refreshesBefore) /
            static_cast<double>(frames);
        state.counters["objects_made"] = content->childCount() - objectsAfterWarmUp;
    }
    refresh.reset();
    table->InitTableView(0, nullptr, 4, 0, nullptr);
}

constexpr int kItems = 5000;

std::vector<float> MixedHeights() {
    std::mt19937 random(11);
    std::vector<float> heights(kItems);
    for (float& h : heights) h = static_cast<float>(30 + random() % 90);
    return heights;
}

void ListScrollOurs(benchmark::State& state) {
    Stage stage;
    ScrollRect* scroll = nullptr;
    RectTransform* view = stage.View(scroll);
    auto* list = view->gameObject()->AddComponent<ListView>();
    list->m_cell = stage.Cell();
    list->InitTableView(kItems, nullptr, 0, 0, 4, 0);
    const std::vector<float> heights = MixedHeights();
    for (int i = 0; i < kItems; ++i) list->UpdateCellSize(i, heights[static_cast<size_t>(i)]);
    const float distance = list->totalViewSize() - 450.0f;
    float offset = 0.0f;
    for (auto _ : state) {
        offset += 37.0f;
        if (offset > distance) offset = 0.0f;
        list->OnScrollValueChanged({0, 1.0f - offset / distance});
        benchmark::DoNotOptimize(list->endIndex());
    }
}

// The per-cell sums: the range by walking the items from the start, and every live cell's position
// as the sum over the items before it.
void ListScrollReference(benchmark::State& state) {
    const std::vector<float> heights = MixedHeights();
    const float interval = 4.0f;
    auto totalSize = [&](int i) {
        float sum = 0.0f;
        for (int k = 0; k < i; ++k)
            if (heights[static_cast<size_t>(k)] > 0.0f) sum += heights[static_cast<size_t>(k)] + interval;
        return sum;
    };
    auto countAt = [&](float size) {
        int k = 0;
        float sum = 0.0f;
        while (k < kItems) {
            sum += heights[static_cast<size_t>(k)];
            ++k;
            if (sum >= size || k >= kItems) break;
            sum += interval;
        }
        return k;
    };
    const float total = totalSize(kItems);
    const float distance = total - 450.0f;
    float offset = 0.0f;
    for (auto _ : state) {
        offset += 37.0f;
        if (offset > distance) offset = 0.0f;
        const int start = std::max(0, countAt(offset) - 1);
        const int end = std::min(kItems - 1, countAt(std::min(total, offset + 450.0f)));
        float positions = 0.0f;
        for (int i = start; i <= end; ++i) positions += totalSize(i) + interval;
        benchmark::DoNotOptimize(positions);
    }
}

void ListScroll(benchmark::State& state, bool ours) {
    if (ours)
        ListScrollOurs(state);
    else
        ListScrollReference(state);
}

}  // namespace

BENCHMARK_CAPTURE(TableFling, ours, true);
BENCHMARK_CAPTURE(TableFling, reference, false);
BENCHMARK_CAPTURE(ListScroll, ours, true);
BENCHMARK_CAPTURE(ListScroll, reference, false);

SLG_BENCH_MAIN()
