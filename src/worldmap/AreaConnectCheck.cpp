// AreaConnectCheck: graphs are tens of areas; searches index them densely for their visited marks.
#include "worldmap/AreaConnectCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"
#include "worldmap/CSVLodMap.h"
#include "worldmap/MapAreaConnectConfig.h"
#include "worldmap/PhysicsAreaLookup.h"

namespace slg {

namespace {
// Answers which area a position lies in and whether a march can get from one area to another. Area
// ids come from the names of the shapes a position hits; InitAreaConnectCheck turns the pass table
// into AdjMap, which the route questions search and which must be rebuilt after the table changes.
// IsRoadExist instead builds a graph of the open passes at each call, and turns to AdjMap for the
// closed ones when that graph has no route. It leaves its finding in nearestClosedPassPos, which
// the area queries reset, so read that before asking for another area.
constexpr float kPassReach = 2.0f;
constexpr float kNearestPassLimit = 2400.0f;
constexpr int32_t kSharedArea = 4;

// A square test with open edges: 1.9 off on both axes still matches, 2.0 off on one does not.
bool Near(float x, float y, float px, float py) {
    return std::fabs(x - px) < kPassReach && std::fabs(y - py) < kPassReach;
}

// Dense indices of a graph's areas, so searches mark visits in a plain array.
struct IndexedGraph {
    std::unordered_map<int32_t, int32_t> index;
    // ids[i] and next[i] describe the same area and grow together; index is the way back from id
    // to i.
    std::vector<int32_t> ids;
    std::vector<std::vector<int32_t>> next;

    // Areas that appear just as neighbours get an index too, with an empty list. Neighbour order
    // is kept, since FirstRoute's result depends on it.
    explicit IndexedGraph(const AreaConnectCheck::Graph& graph) {
        auto indexOf = [this](int32_t id) {
            const auto [it, added] = index.emplace(id, static_cast<int32_t>(ids.size()));
            if (added) {
                ids.push_back(id);
                next.emplace_back();
            }
            return it->second;
        };
        for (const auto& [id, neighbours] : graph) indexOf(id);
        for (const auto& [id, neighbours] : graph) {
            const int32_t from = index.at(id);
            for (const int32_t n : neighbours) {
                // Resolved before next is subscripted: indexOf can grow next, which would
                // invalidate a reference taken earlier.
                const int32_t to = indexOf(n);
                next[static_cast<size_t>(from)].push_back(to);
            }
        }
    }
    int32_t Find(int32_t id) const {
        const auto it = index.find(id);
        return it == index.end() ? -1 : it->second;
    }

    // Two-colours the areas; `bipartite` stays true when no pass joins two areas of one colour.
    void Colour() {
        colour.assign(ids.size(), -1);
        bipartite = true;
        std::vector<int32_t> queue;
        // Each unconnected group gets its own start with colour 0. A chain 1-2-3 becomes 0, 1, 0;
        // in a triangle the last two areas both get 1 and their pass clears bipartite.
        for (size_t start = 0; start < ids.size(); ++start) {
            if (colour[start] >= 0) continue;
            colour[start] = 0;
            queue.assign(1, static_cast<int32_t>(start));
            for (size_t at = 0; at < queue.size(); ++at) {
                const auto v = static_cast<size_t>(queue[at]);
                for (const int32_t n : next[v]) {
                    auto& c = colour[static_cast<size_t>(n)];
                    if (c < 0) {
                        c = 1 - colour[v];
                        queue.push_back(n);
                    } else if (c == colour[v]) {
                        bipartite = false;
                    }
                }
            }
        }
    }
    // Empty until Colour runs; CountReachable indexes it, so Colour has to come first.
    std::vector<int8_t> colour;
    bool bipartite = false;
};

// Areas still reachable from an area, split by colour (the area's own colour first).
struct Reach {
    int32_t same = 0;
    int32_t other = 0;
    bool seesTo = false;
};

// Marks and path are undone on the way out, so an area is barred from the current route alone and
// can appear in others.
void CollectRoutes(const AreaConnectCheck::Graph& adjList, std::map<int32_t, bool>& visited, int32_t v,
                   int32_t d, AreaConnectCheck::Route& path, std::vector<AreaConnectCheck::Route>& result) {
    visited[v] = true;
    path.push_back(v);
    if (v == d) {
        if (result.size() >= AreaConnectCheck::kMaxRoutes) {
            throw std::length_error("AreaConnectCheck: more than " +
                                    std::to_string(AreaConnectCheck::kMaxRoutes) +
                                    " routes between areas; ask for the first or the longest instead");
        }
        result.push_back(path);
    } else if (const auto it = adjList.find(v); it != adjList.end()) {
        for (const int32_t n : it->second) {
            if (!visited[n]) CollectRoutes(adjList, visited, n, d, path, result);
        }
    }
    path.pop_back();
    visited[v] = false;
}

// Areas reachable from `from` without passing a visited one (from itself included).
Reach CountReachable(const IndexedGraph& g, const std::vector<char>& visited, int32_t from, int32_t to,
                     std::vector<char>& seen, std::vector<int32_t>& stack) {
    // seen and stack are the caller's buffers, reset here so that a deep search need not allocate
    // them at each step. seen must already have one entry per area.
    std::fill(seen.begin(), seen.end(), 0);
    stack.assign(1, from);
    seen[static_cast<size_t>(from)] = 1;
    Reach reach;
    const int8_t own = g.colour[static_cast<size_t>(from)];
    while (!stack.empty()) {
        const int32_t v = stack.back();
        stack.pop_back();
        (g.colour[static_cast<size_t>(v)] == own ? reach.same : reach.other) += 1;
        // The walk goes on past `to`, so areas behind it are counted too; the counts stay an upper
        // limit, which is all the pruning needs.
        if (v == to) reach.seesTo = true;
        for (const int32_t n : g.next[static_cast<size_t>(v)]) {
            if (seen[static_cast<size_t>(n)] || (visited[static_cast<size_t>(n)] && n != from)) continue;
            seen[static_cast<size_t>(n)] = 1;
            stack.push_back(n);
        }
    }
    return reach;
}

// The most areas a route from `from` to `to` can still list through the reachable ones. In a
// two-coloured graph a route alternates colours, which bounds it by the scarcer colour.
int32_t RouteBound(const IndexedGraph& g, const Reach& reach, int32_t from, int32_t to) {
    const int32_t all = reach.same + reach.other;
    if (!g.bipartite) return all;
    // Ends of one colour mean an odd route with one more area of that colour: same 3 and other 1
    // give min(4, 5, 3) = 3.
    if (g.colour[static_cast<size_t>(from)] == g.colour[static_cast<size_t>(to)]) {
        return std::min({all, 2 * reach.same - 1, 2 * reach.other + 1});
    }
    return std::min(all, 2 * std::min(reach.same, reach.other));
}

// visited holds the current route, while seen and stack are scratch that each CountReachable call
// overwrites; Visit keeps the returned counts, not the buffers, across its recursion. best counts
// areas, not passes, and 0 means no route yet.
struct LongestRouteSearch {
    const IndexedGraph& g;
    int32_t to;
    std::vector<char> visited;
    std::vector<char> seen;
    std::vector<int32_t> stack;
    int32_t best = 0;
    int32_t ceiling = 0;

    // Branch and bound: a branch that cannot beat the best found, even by visiting every area it can
    // still reach, is cut.
    void Visit(int32_t v, int32_t entries) {
        // A route as long as the ceiling cannot be beaten, so once one is found each further call
        // returns at once.
        if (best == ceiling) return;
        if (v == to) {
            best = std::max(best, entries);
            return;
        }
        const Reach reach = CountReachable(g, visited, v, to, seen, stack);
        // v is counted in both entries and the bound, hence the 1 taken off: 3 entries and a bound
        // of 4 allow at most 6 areas, so the branch is cut once best is 6.
        if (!reach.seesTo || entries + RouteBound(g, reach, v, to) - 1 <= best) return;
        for (const int32_t n : g.next[static_cast<size_t>(v)]) {
            if (visited[static_cast<size_t>(n)]) continue;
            visited[static_cast<size_t>(n)] = 1;
            Visit(n, entries + 1);
            visited[static_cast<size_t>(n)] = 0;
        }
    }
};
}  // namespace

AreaConnectCheck& AreaConnectCheck::Instance() {
    return platform::Singleton<AreaConnectCheck>::Instance();
}

AreaConnectCheck::AreaConnectCheck() : areaLookup(std::make_shared<PhysicsAreaLookup>()) {}

// Adds the link both ways and once per pair, so several passes between two areas make one edge.
// Neighbours stand in the order first added, which decides what FirstRoute finds.
void AreaConnectCheck::AddEdge(Graph& graph, int32_t a, int32_t b) {
    auto& fromA = graph[a];
    if (std::find(fromA.begin(), fromA.end(), b) == fromA.end()) fromA.push_back(b);
    auto& fromB = graph[b];
    if (std::find(fromB.begin(), fromB.end(), a) == fromB.end()) fromB.push_back(a);
}

const CSVLodMap::IntMap<MapAreaConnectConfig>& AreaConnectCheck::PassTable() {
    return CSVLodMap::Instance().C_MapAreaConnect;
}

std::vector<AreaPass> AreaConnectCheck::AreaPasses() {
    std::vector<AreaPass> passes;
    const auto& table = CSVLodMap::Instance().C_MapAreaConnect;
    passes.reserve(table.size());
    for (const auto& [idx, row] : table) {
        if (row) passes.push_back({row->Idx, row->Area1, row->Area2, row->PosX, row->PosY});
    }
    return passes;
}

// Builds the new table aside and moves it in whole, so no old row survives. AdjMap and the
// remembered longest routes stay as they were.
void AreaConnectCheck::SetAreaPasses(const std::vector<AreaPass>& passes) {
    CSVLodMap::IntMap<MapAreaConnectConfig> table;
    for (const auto& pass : passes) {
        auto row = std::make_shared<MapAreaConnectConfig>();
        row->Idx = pass.Idx;
        row->Area1 = pass.Area1;
        row->Area2 = pass.Area2;
        row->PosX = pass.PosX;
        row->PosY = pass.PosY;
        table.Set(pass.Idx, std::move(row));
    }
    CSVLodMap::Instance().C_MapAreaConnect = std::move(table);
}

void AreaConnectCheck::InitAreaConnectCheck() {
    // Rebuilt rather than added to: passes of a kingdom loaded earlier must not join this one's areas.
    AdjMap.clear();
    longestRoutes_.clear();
    for (const auto& pass : AreaPasses()) AddEdge(AdjMap, pass.Area1, pass.Area2);
}

// Reads the integer between the first underscore and the second, or the end if there is no second:
// both `x_12_3` and `x_12` give 12.
int32_t AreaConnectCheck::AreaIdOfName(const std::string& name) {
    const size_t first = name.find('_');
    if (first == std::string::npos)
        throw std::invalid_argument("AreaConnectCheck: area shape " + name + " has no id");
    const size_t second = name.find('_', first + 1);
    const std::string_view piece = std::string_view(name).substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    int32_t id = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
    // The number must fill the piece: `12a`, an empty piece and a value beyond int32_t all throw.
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) {
        throw std::invalid_argument("AreaConnectCheck: area shape " + name + " has no integer id");
    }
    return id;
}

std::vector<std::string> AreaConnectCheck::Hits(const platform::Vector3& pos) const {
    if (!areaLookup) return {};
    return areaLookup->HitNames(pos);
}

// Hit order matters: `x_7`, `x_4` gives 4, but a third hit turns that back to 7. No hits give -1.
int32_t AreaConnectCheck::AreaOfHits(const std::vector<std::string>& hits) {
    if (hits.empty()) return -1;
    if (hits.size() == 2 && AreaIdOfName(hits[1]) == kSharedArea) return kSharedArea;
    return AreaIdOfName(hits[0]);
}

int32_t AreaConnectCheck::GetAreaId(const platform::Vector3& pos) {
    nearestClosedPassPos = {0, 0};
    return AreaOfHits(Hits(pos));
}

// Maps the vector's y to world z. It takes the first hit alone, so for `x_7`, `x_4` it returns 7
// where GetAreaId returns 4.
int32_t AreaConnectCheck::GetAreaIdVec2(const platform::Vector2& pos) {
    nearestClosedPassPos = {0, 0};
    const auto hits = Hits(platform::Vector3(pos.x, 0, pos.y));
    return hits.empty() ? -1 : AreaIdOfName(hits[0]);
}

std::vector<AreaConnectCheck::Route> AreaConnectCheck::DFS(const Graph& adjList, int32_t area1,
                                                           int32_t area2) {
    std::vector<Route> result;
    std::map<int32_t, bool> visited;
    Route path;
    CollectRoutes(adjList, visited, area1, area2, path, result);
    return result;
}

std::vector<AreaConnectCheck::Route> AreaConnectCheck::GetAllPathBetweenAreas(int32_t startArea,
                                                                              int32_t endArea) const {
    if (!AdjMap.contains(startArea) || !AdjMap.contains(endArea)) return {};
    return DFS(AdjMap, startArea, endArea);
}

AreaConnectCheck::Route AreaConnectCheck::FirstRoute(const Graph& adjList, int32_t area1, int32_t area2) {
    if (area1 == area2) return {area1};
    const IndexedGraph g(adjList);
    const int32_t from = g.Find(area1);
    const int32_t to = g.Find(area2);
    if (from < 0 || to < 0) return {};
    // Marks are never released: an area whose branch failed cannot reach the target from any later
    // branch either (the later path avoids a superset of what the failed one avoided), so this finds
    // exactly the route a full depth-first listing finds first, in linear time.
    std::vector<char> visited(g.ids.size(), 0);
    // Each entry pairs an area with the next neighbour to try, so the stack read from the bottom
    // is the route from the start.
    std::vector<std::pair<int32_t, size_t>> stack{{from, 0}};
    visited[static_cast<size_t>(from)] = 1;
    while (!stack.empty()) {
        auto& [v, nextChild] = stack.back();
        if (v == to) break;
        const auto& neighbours = g.next[static_cast<size_t>(v)];
        if (nextChild == neighbours.size()) {
            // Dead end: dropped from the route but left marked. With 1 to {2, 3} and 3 to {1, 4},
            // the search for 4 tries 2, drops it, and returns 1, 3, 4.
            stack.pop_back();
            continue;
        }
        // The increment has to come before emplace_back, which can move the stack's entries and
        // leave v and nextChild dangling.
        const int32_t n = neighbours[nextChild++];
        if (visited[static_cast<size_t>(n)]) continue;
        visited[static_cast<size_t>(n)] = 1;
        stack.emplace_back(n, 0);
    }
    Route route;
    for (const auto& [v, unused] : stack) route.push_back(g.ids[static_cast<size_t>(v)]);
    return route;
}

bool AreaConnectCheck::HasRoute(const Graph& adjList, int32_t area1, int32_t area2) {
    return !FirstRoute(adjList, area1, area2).empty();
}

int32_t AreaConnectCheck::SearchLongestRoute(const Graph& graph, int32_t from, int32_t to) {
    if (from == to) return 1;
    IndexedGraph g(graph);
    g.Colour();
    const int32_t a = g.Find(from);
    const int32_t b = g.Find(to);
    if (a < 0 || b < 0) return 0;
    LongestRouteSearch search{
        g, b, std::vector<char>(g.ids.size(), 0), std::vector<char>(g.ids.size(), 0), {}, 0, 0};
    // Run while nothing is marked, so the bound covers whole routes. In a ring 1-2-3-4 from 1 to 3
    // it is min(4, 3, 5) = 3, and 1, 2, 3 reaches it, which ends the search.
    const Reach reach = CountReachable(g, search.visited, a, b, search.seen, search.stack);
    if (!reach.seesTo) return 0;
    search.ceiling = RouteBound(g, reach, a, b);
    search.visited[static_cast<size_t>(a)] = 1;
    search.Visit(a, 1);
    return search.best;
}

int32_t AreaConnectCheck::LongestRouteLength(int32_t startArea, int32_t endArea) {
    if (!AdjMap.contains(startArea) || !AdjMap.contains(endArea)) return 0;
    const auto key = std::make_pair(startArea, endArea);
    // Keyed by the ordered pair, so the opposite direction is searched separately.
    // InitAreaConnectCheck clears this; a direct change to AdjMap would leave old lengths.
    if (const auto it = longestRoutes_.find(key); it != longestRoutes_.end()) return it->second;
    const int32_t length = SearchLongestRoute(AdjMap, startArea, endArea);
    longestRoutes_.emplace(key, length);
    return length;
}

// A pass may list its two areas in either order, so both are tried. Rows come from the table as it
// is now, which may be newer than AdjMap.
std::vector<platform::Vector2> AreaConnectCheck::PassesBetween(int32_t a, int32_t b) const {
    std::vector<platform::Vector2> passes;
    for (const auto& [idx, pass] : PassTable()) {
        if (!pass) continue;
        if ((pass->Area1 == a && pass->Area2 == b) || (pass->Area1 == b && pass->Area2 == a)) {
            passes.emplace_back(pass->PosX, pass->PosY);
        }
    }
    return passes;
}

std::vector<platform::Vector2> AreaConnectCheck::GetClosedPassPos(
    int32_t startArea, int32_t endArea, const std::vector<platform::Vector2>& arrPassPos) const {
    const Route route = AdjMap.contains(startArea) ? FirstRoute(AdjMap, startArea, endArea) : Route{};
    // k + 1 is compared because size() - 1 would wrap round on an empty route. A one-area route
    // has no step either, so both return an empty list.
    for (size_t k = 0; k + 1 < route.size(); ++k) {
        const auto passes = PassesBetween(route[k], route[k + 1]);
        if (arrPassPos.empty()) return passes;
        for (const auto& open : arrPassPos) {
            if (passes.empty()) return passes;
            const bool atAPass = std::any_of(passes.begin(), passes.end(), [&](const platform::Vector2& p) {
                return Near(open.x, open.y, p.x, p.y);
            });
            if (!atAPass) return passes;
        }
    }
    return {};
}

bool AreaConnectCheck::IsRoadExist(const platform::Vector3& startPos, const platform::Vector3& endPos,
                                   const std::vector<platform::Vector2>& arrPassPos, bool /*bJumpPass*/,
                                   bool bPass) {
    // Reset before the early returns, so a position from an earlier call is not left behind.
    nearestClosedPassPos = {0, 0};
    const auto startHits = Hits(startPos);
    const auto endHits = Hits(endPos);
    if (startHits.empty() || endHits.empty()) return false;
    const int32_t a = AreaOfHits(startHits);
    const int32_t b = AreaOfHits(endHits);
    if (a == b) return true;
    // One given position near a pass is enough to open it; passes with none near are left out of
    // this graph.
    Graph open;
    for (const auto& [idx, pass] : PassTable()) {
        if (!pass) continue;
        const bool isOpen =
            std::any_of(arrPassPos.begin(), arrPassPos.end(),
                        [&](const platform::Vector2& p) { return Near(p.x, p.y, pass->PosX, pass->PosY); });
        if (isOpen) AddEdge(open, pass->Area1, pass->Area2);
    }
    if (open.contains(a) && HasRoute(open, a, b)) return true;
    const auto closed = GetClosedPassPos(a, b, arrPassPos);
    float nearest = kNearestPassLimit;
    for (const auto& p : closed) {
        // Pass y lies along world z. From a start at x 100, z 100, a pass at (400, 250) is 300 +
        // 150 = 450 away.
        const float distance = std::fabs(p.x - startPos.x) + std::fabs(p.y - startPos.z);
        // Strict, so the earlier of two equally near passes is kept, and (0, 0) remains when none
        // is under the limit.
        if (distance < nearest) {
            nearest = distance;
            nearestClosedPassPos = p;
        }
    }
    // Even without an open route, a march that ends at one of these closed passes counts as having
    // a road; without bPass it must start there as well.
    for (const auto& p : closed) {
        const bool atEnd = Near(p.x, p.y, endPos.x, endPos.z);
        if (bPass ? atEnd : atEnd && Near(p.x, p.y, startPos.x, startPos.z)) return true;
    }
    return false;
}

void RegisterAreaConnectCheck() {
    using platform::Reflect;
    using platform::Vector2;
    using platform::Vector3;
    Reflect::Class<AreaPass>("AreaPass")
        .Field("Idx", &AreaPass::Idx)
        .Field("Area1", &AreaPass::Area1)
        .Field("Area2", &AreaPass::Area2)
        .Field("PosX", &AreaPass::PosX)
        .Field("PosY", &AreaPass::PosY);
    // Fetches the instance at each call, so registering does not create it.
    auto self = []() -> AreaConnectCheck& { return AreaConnectCheck::Instance(); };
    using Positions = const std::vector<Vector2>&;
    Reflect::Class<AreaConnectCheck>("AreaConnectCheck")
        .StaticProperty("nearestClosedPassPos", [self] { return self().nearestClosedPassPos; })
        .StaticProperty(
            "C_MapAreaConnect", [] { return AreaConnectCheck::AreaPasses(); },
            [](const std::vector<AreaPass>& passes) { AreaConnectCheck::SetAreaPasses(passes); })
        .StaticMethod("InitAreaConnectCheck", [self] { self().InitAreaConnectCheck(); })
        .StaticMethod("GetAreaId", [self](const Vector3& pos) { return self().GetAreaId(pos); })
        .StaticMethod("GetAreaIdVec2", [self](const Vector2& pos) { return self().GetAreaIdVec2(pos); })
        .StaticMethod("GetAdjList",
                      [self](int32_t area) {
                          // find, not operator[]: the latter would add an empty entry, and
                          // contains would then take the unknown area for a known one.
                          const auto it = self().AdjMap.find(area);
                          return it == self().AdjMap.end() ? std::vector<int32_t>{} : it->second;
                      })
        .StaticMethod("GetAllPathBetweenAreas",
                      [self](int32_t a, int32_t b) { return self().GetAllPathBetweenAreas(a, b); })
        .StaticMethod("IsRoadExist",
                      [self](const Vector3& s, const Vector3& e, Positions passes, bool jump, bool pass) {
                          return self().IsRoadExist(s, e, passes, jump, pass);
                      })
        .StaticMethod(
            "GetClosedPassPos",
            [self](int32_t a, int32_t b, Positions passes) { return self().GetClosedPassPos(a, b, passes); })
        .StaticMethod(
            "GetFirstPathBetweenAreas",
            [self](int32_t a, int32_t b) { return AreaConnectCheck::FirstRoute(self().AdjMap, a, b); })
        .StaticMethod("GetLongestPathLength",
                      [self](int32_t a, int32_t b) { return self().LongestRouteLength(a, b); });
}

}  // namespace slg
