// AreaConnectCheck: the area under a map position, the graph of areas joined by passes, routes
// between areas, whether a march has a road through the open passes, and the closed passes on the
// way.
//
// Route enumeration is exponential in the graph (a 6x6 grid of areas has over a million simple
// routes), so the native questions (is there a route, which is the first, how long is the longest)
// are answered by searches that do not list routes, and the script-visible enumeration refuses to
// list more than kMaxRoutes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "worldmap/AreaLookup.h"
#include "worldmap/AreaPass.h"
#include "worldmap/CSVLodMap.h"
#include "worldmap/MapAreaConnectConfig.h"

namespace slg {

class AreaConnectCheck {
  public:
    using Graph = std::map<int32_t, std::vector<int32_t>>;
    using Route = std::vector<int32_t>;

    static AreaConnectCheck& Instance();
    AreaConnectCheck();

    static constexpr size_t kMaxRoutes = 100000;

    Graph AdjMap;
    platform::Vector2 nearestClosedPassPos{0, 0};
    // Where area shapes are looked up: the physics layer "AreaConnect" unless replaced.
    std::shared_ptr<AreaLookup> areaLookup;

    // Rebuilds AdjMap from the loaded kingdom's area connection table, CSVLodMap::C_MapAreaConnect
    // (a second kingdom replaces the first's graph). The road check and the closed passes read the
    // same table as it is at each call.
    void InitAreaConnectCheck();
    // The passes of that table in table order.
    static std::vector<AreaPass> AreaPasses();
    // Replaces the table's rows by these passes (tools and tests without table files); the graph
    // follows at the next InitAreaConnectCheck.
    static void SetAreaPasses(const std::vector<AreaPass>& passes);
    int32_t GetAreaId(const platform::Vector3& pos);
    int32_t GetAreaIdVec2(const platform::Vector2& pos);
    std::vector<Route> GetAllPathBetweenAreas(int32_t startArea, int32_t endArea) const;
    bool IsRoadExist(const platform::Vector3& startPos, const platform::Vector3& endPos,
                     const std::vector<platform::Vector2>& arrPassPos, bool bJumpPass, bool bPass);
    std::vector<platform::Vector2> GetClosedPassPos(int32_t startArea, int32_t endArea,
                                                    const std::vector<platform::Vector2>& arrPassPos) const;
    // Every simple route, depth first along the neighbour lists; throws std::length_error past kMaxRoutes.
    static std::vector<Route> DFS(const Graph& adjList, int32_t area1, int32_t area2);

    // The first route DFS would list (empty when none), found without listing the others.
    static Route FirstRoute(const Graph& adjList, int32_t area1, int32_t area2);
    static bool HasRoute(const Graph& adjList, int32_t area1, int32_t area2);
    // Entries of the longest route between two areas of AdjMap, 0 when there is none; remembered
    // until the graph is rebuilt.
    int32_t LongestRouteLength(int32_t startArea, int32_t endArea);

  private:
    static const CSVLodMap::IntMap<MapAreaConnectConfig>& PassTable();
    static void AddEdge(Graph& graph, int32_t a, int32_t b);
    static int32_t AreaIdOfName(const std::string& name);
    static int32_t SearchLongestRoute(const Graph& graph, int32_t from, int32_t to);
    std::vector<std::string> Hits(const platform::Vector3& pos) const;
    // The area of the hits by the rule for positions: the first hit, unless exactly two are hit and
    // the second is area 4.
    static int32_t AreaOfHits(const std::vector<std::string>& hits);
    std::vector<platform::Vector2> PassesBetween(int32_t a, int32_t b) const;

    std::map<std::pair<int32_t, int32_t>, int32_t> longestRoutes_;
};

void RegisterAreaConnectCheck();

}  // namespace slg
