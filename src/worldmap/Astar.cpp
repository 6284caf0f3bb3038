// Astar: the heap search, the path read back from the workspace, and the script view.
#include "worldmap/Astar.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/reflect/Reflect.h"
#include "worldmap/AstarWorkspace.h"

namespace slg {

namespace {

// The neighbour order of the search, which decides among equal paths.
constexpr int kDx[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kDy[8] = {-1, 0, 1, -1, 1, -1, 0, 1};

std::uint64_t HeapKey(std::int32_t f, std::uint32_t seq) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(f)) << 32) | seq;
}

struct LaterEntry {
    bool operator()(const AstarWorkspace::Entry& a, const AstarWorkspace::Entry& b) const {
        return a.key > b.key;
    }
};

std::int32_t Heuristic(std::int32_t x, std::int32_t y, const Point& end) {
    return Astar::STEP * (std::abs(x - end.X) + std::abs(y - end.Y));
}

}  // namespace

Astar::Astar(std::shared_ptr<const MazeGrid> maze, std::int32_t size)
    : MazeArray(std::move(maze)), searchSize(size) {
    if (!MazeArray) throw std::invalid_argument("a search needs a maze");
    if (size < 0 || size > MazeArray->side())
        throw std::invalid_argument(fmt::format(
            "a search over {} cells per side does not fit a maze of side {}", size, MazeArray->side()));
}

void Astar::FindPathNodes(const Point& start, const Point& end, std::vector<Point>& path) const {
    path.clear();
    if (!InSearch(start.X, start.Y))
        throw std::out_of_range(fmt::format("the start [{}, {}] is outside the searched {} by {} cells",
                                            start.X, start.Y, searchSize, searchSize));
    // The start is closed first and a closed cell is never entered again, so a goal on the start is
    // never discovered; nor is one that no neighbour test admits. Either way the search would exhaust
    // everything reachable and find nothing.
    if (start.SameCell(end) || !InSearch(end.X, end.Y) || !MazeArray->IsWalkable(end.X, end.Y)) return;

    const std::int32_t side = MazeArray->side();
    const std::uint8_t* cells = MazeArray->cells();
    AstarWorkspace& ws = AstarWorkspace::ForThisThread();
    ws.Begin(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    AstarWorkspace::Node* nodes = ws.nodes.data();
    const std::uint32_t open = ws.openMark, closed = ws.closedMark;
    const std::int32_t goal = end.X * side + end.Y;
    const std::int32_t first = start.X * side + start.Y;
    nodes[first] = {open, start.G, 0, -1};
    ws.heap.push_back({HeapKey(start.F, 0), first});
    std::uint32_t nextSeq = 1;
    int offsets[8];
    for (int d = 0; d < 8; ++d) offsets[d] = kDx[d] * side + kDy[d];

    while (!ws.heap.empty()) {
        std::pop_heap(ws.heap.begin(), ws.heap.end(), LaterEntry{});
        const std::int32_t current = ws.heap.back().cell;
        ws.heap.pop_back();
        // An improved node leaves its older, larger entry behind; that one surfaces after it closed.
        if (nodes[current].mark != open) continue;
        nodes[current].mark = closed;
        const std::int32_t cx = current / side, cy = current % side;
        const std::int32_t g = nodes[current].g;
        for (int d = 0; d < 8; ++d) {
            const std::int32_t nx = cx + kDx[d], ny = cy + kDy[d];
            if (static_cast<std::uint32_t>(nx) >= static_cast<std::uint32_t>(searchSize) ||
                static_cast<std::uint32_t>(ny) >= static_cast<std::uint32_t>(searchSize))
                continue;
            const std::int32_t next = current + offsets[d];
            if (cells[next] != MazeGrid::kWalkable) continue;
            AstarWorkspace::Node& node = nodes[next];
            if (node.mark == closed) continue;
            const bool diagonal = kDx[d] != 0 && kDy[d] != 0;
            if (diagonal && (cells[cx * side + ny] != MazeGrid::kWalkable ||
                             cells[nx * side + cy] != MazeGrid::kWalkable))
                continue;
            const std::int32_t stepG = g + (diagonal ? OBLIQUE : STEP);
            if (node.mark == open) {
                if (stepG < node.g) {
                    node.g = stepG;
                    node.parent = current;
                    ws.heap.push_back({HeapKey(stepG + Heuristic(nx, ny, end), node.seq), next});
                    std::push_heap(ws.heap.begin(), ws.heap.end(), LaterEntry{});
                }
                continue;
            }
            node = {open, stepG, nextSeq++, current};
            // Later neighbours of this expansion cannot change the goal's line of parents: parents
            // are closed nodes, and closed nodes never change.
            if (next == goal) return CollectPath(start, end, goal, path);
            ws.heap.push_back({HeapKey(stepG + Heuristic(nx, ny, end), node.seq), next});
            std::push_heap(ws.heap.begin(), ws.heap.end(), LaterEntry{});
        }
    }
}

void Astar::CollectPath(const Point& start, const Point& end, std::int32_t goal,
                        std::vector<Point>& path) const {
    const std::int32_t side = MazeArray->side();
    const AstarWorkspace::Node* nodes = AstarWorkspace::ForThisThread().nodes.data();
    for (std::int32_t cell = goal; nodes[cell].parent >= 0; cell = nodes[cell].parent) {
        Point& node = path.emplace_back(cell / side, cell % side);
        node.G = nodes[cell].g;
        node.H = Heuristic(node.X, node.Y, end);
        node.CalcF();
    }
    Point& first = path.emplace_back(start);
    first.ParentPoint.reset();
}

std::shared_ptr<Point> Astar::FindPath(const Point& start, const Point& end, bool /*IsIgnoreCorner*/) const {
    std::vector<Point> nodes;
    FindPathNodes(start, end, nodes);
    std::shared_ptr<Point> parent;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto node = std::make_shared<Point>(*it);
        node->ParentPoint = std::move(parent);
        parent = std::move(node);
    }
    return parent;
}

void RegisterAstar() {
    // Scripts reach grids only through AsynAStar; a searcher is made there, so no constructor here.
    platform::Reflect::Class<Astar>("Astar")
        .StaticProperty("OBLIQUE", [] { return Astar::OBLIQUE; })
        .StaticProperty("STEP", [] { return Astar::STEP; })
        .Field("searchSize", &Astar::searchSize)
        .Method("FindPath", [](const Astar& astar, const Point& start, const Point& end, bool ignoreCorner) {
            std::shared_ptr<Point> goal = astar.FindPath(start, end, ignoreCorner);
            if (!goal) return platform::Value();
            return platform::Value(platform::BoxedValue{goal, typeid(Point)});
        });
}

}  // namespace slg
