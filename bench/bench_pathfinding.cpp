// Path searches: the product search against the literal list-scanning search it must match and against
// a plain heap A* with the same rules and no engine types; searches per second on 1 to all workers over
// the shared benchmark maps; and the cost of a footprint write while searches hold the grid.
// Every pair is checked to give identical paths before it is timed.
#include "RatioReporter.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <thread>

#include "../tests/worldmap/LiteralAstar.h"
#include "../tests/worldmap/MovingAiMap.h"
#include "../tests/worldmap/RandomMaze.h"
#include "worldmap/Astar.h"
#include "worldmap/AsynAStar.h"
#include "worldmap/MazeSnapshot.h"

namespace {

using slg::Astar;
using slg::MazeGrid;
using slg::Point;
using slg::test::Query;

// ------------------------------------------------------------------ the plain heap reference

// The same search written plainly: per-search arrays, std::priority_queue on (F, discovery order),
// stale entries skipped, the goal taken when discovered. Gives (x, y, g) from the goal to the start.
struct PlainNode {
    int x, y, g;
};

std::vector<PlainNode> PlainHeapAstar(const std::vector<unsigned char>& walkable, int side, int sx, int sy,
                                      int ex, int ey) {
    std::vector<PlainNode> path;
    if ((sx == ex && sy == ey) || ex < 0 || ey < 0 || ex >= side || ey >= side || !walkable[ex * side + ey])
        return path;
    const std::size_t cells = static_cast<std::size_t>(side) * side;
    std::vector<int> g(cells, 0), parent(cells, -1);
    std::vector<unsigned> order(cells, 0);
    std::vector<char> state(cells, 0);        // 0 unseen, 1 open, 2 closed
    using Entry = std::pair<long long, int>;  // (F << 32 | order, cell)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const int start = sx * side + sy, goal = ex * side + ey;
    state[start] = 1;
    open.push({0, start});
    unsigned next = 1;
    static const int dx[8] = {-1, -1, -1, 0, 0, 1, 1, 1}, dy[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    auto h = [&](int x, int y) { return 10 * (std::abs(x - ex) + std::abs(y - ey)); };
    while (!open.empty()) {
        const int c = open.top().second;
        open.pop();
        if (state[c] != 1) continue;
        state[c] = 2;
        const int cx = c / side, cy = c % side;
        for (int d = 0; d < 8; ++d) {
            const int nx = cx + dx[d], ny = cy + dy[d];
            if (nx < 0 || ny < 0 || nx >= side || ny >= side) continue;
            const int n = nx * side + ny;
            if (!walkable[n] || state[n] == 2) continue;
            const bool diagonal = dx[d] != 0 && dy[d] != 0;
            if (diagonal && (!walkable[cx * side + ny] || !walkable[nx * side + cy])) continue;
            const int ng = g[c] + (diagonal ? 14 : 10);
            if (state[n] == 1) {
                if (ng < g[n]) {
                    g[n] = ng;
                    parent[n] = c;
                    open.push({(static_cast<long long>(ng + h(nx, ny)) << 32) | order[n], n});
                }
                continue;
            }
            state[n] = 1;
            g[n] = ng;
            parent[n] = c;
            order[n] = next++;
            if (n == goal) {
                for (int p = goal; p >= 0; p = parent[p]) path.push_back({p / side, p % side, g[p]});
                return path;
            }
            open.push({(static_cast<long long>(ng + h(nx, ny)) << 32) | order[n], n});
        }
    }
    return path;
}

std::vector<unsigned char> Walkable(const MazeGrid& grid) {
    std::vector<unsigned char> cells(static_cast<std::size_t>(grid.side()) * grid.side());
    for (int x = 0; x < grid.side(); ++x)
        for (int y = 0; y < grid.side(); ++y)
            cells[static_cast<std::size_t>(x) * grid.side() + y] = grid.IsWalkable(x, y);
    return cells;
}

// ------------------------------------------------------------------ workloads

struct Workload {
    std::shared_ptr<const MazeGrid> grid;
    std::vector<unsigned char> walkable;
    std::vector<Query> queries;
};

std::vector<Point> ProductPath(const Workload& w, const Query& q) {
    std::vector<Point> path;
    Astar(w.grid, w.grid->side()).FindPathNodes(q.start, q.end, path);
    return path;
}

bool SamePath(const std::vector<Point>& a, const std::vector<Point>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].X != b[i].X || a[i].Y != b[i].Y || a[i].G != b[i].G) return false;
    return true;
}

bool SamePath(const std::vector<Point>& a, const std::vector<PlainNode>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].X != b[i].x || a[i].Y != b[i].y || a[i].G != b[i].g) return false;
    return true;
}

// 800 by 800, 20 % blocked. Goals within `reach` cells along each axis (0: anywhere); within 150 the
// literal search still finishes in well under a second per query.
const Workload& RandomGrid800(int reach) {
    static std::map<int, Workload> workloads;
    auto [it, made] = workloads.try_emplace(reach);
    if (made) {
        it->second.grid = std::make_shared<const MazeGrid>(slg::test::RandomMaze(800, 0.2, 2024));
        it->second.walkable = Walkable(*it->second.grid);
        it->second.queries =
            slg::test::RandomQueries(*it->second.grid, reach > 0 && reach < 100 ? 60 : 20, reach, 7);
    }
    return it->second;
}

// Every benchmark map with queries anywhere on it.
const std::vector<Workload>& MapWorkloads() {
    static std::vector<Workload> workloads = [] {
        std::vector<Workload> all;
        for (const auto& file : slg::test::BenchMapFiles()) {
            std::optional<MazeGrid> grid = slg::test::ReadMovingAiMap(file);
            if (!grid) continue;
            Workload w;
            w.grid = std::make_shared<const MazeGrid>(std::move(*grid));
            w.walkable = Walkable(*w.grid);
            w.queries = slg::test::RandomQueries(*w.grid, 40, 0, 11);
            all.push_back(std::move(w));
        }
        return all;
    }();
    return workloads;
}

// ------------------------------------------------------------------ product against the literal search

// Argument: above 0 the 800 grid with goals within that reach; 0 the 800 grid with goals anywhere;
// -i the i-th benchmark map with goals anywhere.
const Workload* LiteralWorkload(std::int64_t which) {
    if (which >= 0) return &RandomGrid800(static_cast<int>(which));
    const auto& maps = MapWorkloads();
    return static_cast<std::size_t>(-which - 1) < maps.size() ? &maps[-which - 1] : nullptr;
}

void VsLiteralOurs(benchmark::State& state) {
    const Workload* found = LiteralWorkload(state.range(0));
    if (!found) return state.SkipWithError("no such benchmark map");
    const Workload& w = *found;
    for (const Query& q : w.queries) {
        slg::test::LiteralAstar literal(*w.grid, w.grid->side());
        if (!SamePath(ProductPath(w, q), literal.FindPathNodes(q.start, q.end)))
            return state.SkipWithError("the product and the literal search disagree");
    }
    std::vector<Point> path;
    for (auto _ : state)
        for (const Query& q : w.queries) {
            Astar(w.grid, w.grid->side()).FindPathNodes(q.start, q.end, path);
            benchmark::DoNotOptimize(path.data());
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * w.queries.size()));
}

void VsLiteralReference(benchmark::State& state) {
    const Workload* found = LiteralWorkload(state.range(0));
    if (!found) return state.SkipWithError("no such benchmark map");
    const Workload& w = *found;
    for (auto _ : state)
        for (const Query& q : w.queries) {
            slg::test::LiteralAstar literal(*w.grid, w.grid->side());
            benchmark::DoNotOptimize(literal.FindPath(q.start, q.end));
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * w.queries.size()));
}

BENCHMARK(VsLiteralOurs)
    ->Name("Literal/ours")
    ->Arg(40)
    ->Arg(150)
    ->Arg(0)
    ->Arg(-1)
    ->Arg(-2)
    ->Arg(-3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(VsLiteralReference)
    ->Name("Literal/reference")
    ->Arg(40)
    ->Arg(150)
    ->Arg(0)
    ->Arg(-1)
    ->Arg(-2)
    ->Arg(-3)
    ->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ product against a plain heap A*

// Argument: 0 the 800 grid with goals anywhere, 1 + i the i-th benchmark map.
const Workload* PlainWorkload(std::int64_t which) {
    if (which == 0) return &RandomGrid800(0);
    const auto& maps = MapWorkloads();
    return static_cast<std::size_t>(which - 1) < maps.size() ? &maps[which - 1] : nullptr;
}

void VsPlainOurs(benchmark::State& state) {
    const Workload* w = PlainWorkload(state.range(0));
    if (!w) return state.SkipWithError("no such benchmark map");
    for (const Query& q : w->queries)
        if (!SamePath(ProductPath(*w, q),
                      PlainHeapAstar(w->walkable, w->grid->side(), q.start.X, q.start.Y, q.end.X, q.end.Y)))
            return state.SkipWithError("the product and the plain heap search disagree");
    std::vector<Point> path;
    for (auto _ : state)
        for (const Query& q : w->queries) {
            Astar(w->grid, w->grid->side()).FindPathNodes(q.start, q.end, path);
            benchmark::DoNotOptimize(path.data());
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * w->queries.size()));
}

void VsPlainReference(benchmark::State& state) {
    const Workload* w = PlainWorkload(state.range(0));
    if (!w) return state.SkipWithError("no such benchmark map");
    for (auto _ : state)
        for (const Query& q : w->queries) {
            auto path = PlainHeapAstar(w->walkable, w->grid->side(), q.start.X, q.start.Y, q.end.X, q.end.Y);
            benchmark::DoNotOptimize(path.data());
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * w->queries.size()));
}

BENCHMARK(VsPlainOurs)->Name("PlainHeap/ours")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(VsPlainReference)->Name("PlainHeap/reference")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ searches per second on N workers

// Argument: workers (0: one per core). Every map's queries, sixteen times over, through GoFindWay. The
// batch is large so that the last few long searches (a few on the largest map take tens of
// milliseconds) do not decide the time of the whole batch.
void SearchesOnWorkers(benchmark::State& state) {
    const auto& maps = MapWorkloads();
    if (maps.empty()) return state.SkipWithError("no benchmark maps");
    const std::size_t workers =
        state.range(0) > 0 ? static_cast<std::size_t>(state.range(0)) : std::thread::hardware_concurrency();
    slg::AsynAStar finder(workers);
    for (std::size_t i = 0; i < maps.size(); ++i)
        finder.MazeMap[static_cast<std::int64_t>(i)] = std::make_shared<MazeGrid>(*maps[i].grid);
    std::int64_t searches = 0;
    for (auto _ : state) {
        for (int round = 0; round < 16; ++round)
            for (std::size_t i = 0; i < maps.size(); ++i)
                for (const Query& q : maps[i].queries) {
                    finder.GoFindWay(static_cast<std::int64_t>(i),
                                     {static_cast<float>(q.start.X), 0, static_cast<float>(q.start.Y)},
                                     {static_cast<float>(q.end.X), 0, static_cast<float>(q.end.Y)}, 0, 0, 0);
                    ++searches;
                }
        finder.WaitForSearches(std::chrono::minutes(5));
        while (finder.TakeFinished()) {
        }
    }
    state.SetItemsProcessed(searches);
    // Each worker's workspace: 16 bytes per cell of the largest grid it searched (plus its heap).
    int side = 0;
    for (const auto& w : maps) side = std::max(side, w.grid->side());
    state.counters["workspace_MiB_per_worker"] = 16.0 * side * side / (1024.0 * 1024.0);
    state.counters["workers"] = static_cast<double>(workers);
}

BENCHMARK(SearchesOnWorkers)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ footprint writes under snapshots

// One 2 by 2 block footprint per iteration. Ours: a search holds the grid, so the write copies it
// first; reference: nobody holds it, the write is in place. Argument: the grid's side.
void FootprintWhileHeld(benchmark::State& state) {
    slg::AsynAStar finder(1);
    finder.InitMaze(1, static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        slg::MazeSnapshot held(finder.MazeMap.at(1));
        finder.SetBlockMaze(1, 10, 10, 2, 2, 1);
        benchmark::ClobberMemory();
    }
}

void FootprintWhileHeldReference(benchmark::State& state) {
    slg::AsynAStar finder(1);
    finder.InitMaze(1, static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        finder.SetBlockMaze(1, 10, 10, 2, 2, 1);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(FootprintWhileHeld)->Arg(256)->Arg(800)->Arg(2400)->Unit(benchmark::kMicrosecond);
BENCHMARK(FootprintWhileHeldReference)->Arg(256)->Arg(800)->Arg(2400)->Unit(benchmark::kMicrosecond);

}  // namespace

SLG_BENCH_MAIN()
