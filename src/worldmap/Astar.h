// Astar: the 8-neighbour A* of the path finder over one grid: straight steps cost 10, diagonal ones 14,
// the heuristic is 10 per cell of Manhattan distance, corners are never cut, and the search stops as
// soon as the goal is discovered.
//
// Its answers are exactly those of the plain list-scanning formulation (neighbours in a fixed order,
// the open node with the smallest F expanded next and among equals the one discovered earliest, open
// nodes improved in place, closed nodes never reopened, the goal taken when first discovered), but the
// open set is a binary heap keyed on (F, discovery order) and the node state lives in the calling
// thread's reused workspace. The heuristic overestimates diagonal moves, so a path is not always a
// shortest one; that is the path everyone else computes too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "worldmap/MazeGrid.h"
#include "worldmap/Point.h"

namespace slg {

class Astar {
  public:
    static constexpr std::int32_t OBLIQUE = 14;  // diagonal step cost
    static constexpr std::int32_t STEP = 10;     // straight step cost

    // A searcher over `maze` entering only cells 0 to size - 1 along both axes. Throws
    // std::invalid_argument when there is no grid or the size is negative or larger than its side.
    Astar(std::shared_ptr<const MazeGrid> maze, std::int32_t size);

    std::shared_ptr<const MazeGrid> MazeArray;
    std::int32_t searchSize;

    // The goal node, whose parents lead back to a copy of `start`, or none without a path.
    // `IsIgnoreCorner` is accepted and changes nothing: corners are never cut. Throws std::out_of_range
    // for a start outside the searched cells.
    std::shared_ptr<Point> FindPath(const Point& start, const Point& end, bool IsIgnoreCorner = false) const;
    // The same search, giving the path's nodes from the goal back to the start (empty without a path).
    // The nodes carry F, G and H but no parents; the last one is a copy of `start`.
    void FindPathNodes(const Point& start, const Point& end, std::vector<Point>& path) const;

  private:
    bool InSearch(std::int64_t x, std::int64_t y) const {
        return x >= 0 && y >= 0 && x < searchSize && y < searchSize;
    }
    void CollectPath(const Point& start, const Point& end, std::int32_t goal, std::vector<Point>& path) const;
};

void RegisterAstar();

}  // namespace slg
