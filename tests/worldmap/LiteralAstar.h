// LiteralAstar: the path search exactly as the path finder's rules state it, with open and closed lists
// scanned linearly (ListHelper). Slow (quadratic) and plain on purpose: it is the oracle the product
// search must match node for node. Header-only, so the benchmarks can race it too.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "worldmap/ListHelper.h"
#include "worldmap/MazeGrid.h"
#include "worldmap/Point.h"

namespace slg::test {

class LiteralAstar {
  public:
    static constexpr int OBLIQUE = 14;
    static constexpr int STEP = 10;

    LiteralAstar(const MazeGrid& maze, int size) : maze_(maze), searchSize_(size) {}

    // The goal node (parents back to the start), or none.
    std::shared_ptr<Point> FindPath(const Point& startPoint, const Point& end) {
        CloseList.clear();
        OpenList.clear();
        OpenList.push_back(std::make_shared<Point>(startPoint));
        while (!OpenList.empty()) {
            std::shared_ptr<Point> current = ListHelper::MinPoint(OpenList);
            ListHelper::Remove(OpenList, current->X, current->Y);
            CloseList.push_back(current);
            for (const auto& [x, y] : SurroundPoints(*current)) {
                if (!CanReach(*current, x, y)) continue;
                const int step = (x == current->X || y == current->Y) ? STEP : OBLIQUE;
                if (std::shared_ptr<Point> known = ListHelper::Get(OpenList, Point(x, y))) {
                    if (current->G + step < known->G) {
                        known->ParentPoint = current;
                        known->G = current->G + step;
                        known->CalcF();
                    }
                } else {
                    std::shared_ptr<Point> added = ListHelper::Add(OpenList, x, y);
                    added->ParentPoint = current;
                    added->G = current->G + step;
                    added->H = STEP * (std::abs(x - end.X) + std::abs(y - end.Y));
                    added->CalcF();
                }
            }
            if (std::shared_ptr<Point> goal = ListHelper::Get(OpenList, end)) return goal;
        }
        return ListHelper::Get(OpenList, end);
    }

    // The path from the goal back to the start as plain nodes (what the product's FindPathNodes gives).
    std::vector<Point> FindPathNodes(const Point& start, const Point& end) {
        std::vector<Point> nodes;
        for (std::shared_ptr<Point> p = FindPath(start, end); p; p = p->ParentPoint) {
            nodes.push_back(*p);
            nodes.back().ParentPoint.reset();
        }
        return nodes;
    }

    ListHelper::PointList CloseList;
    ListHelper::PointList OpenList;

  private:
    static std::vector<std::pair<int, int>> SurroundPoints(const Point& p) {
        return {{p.X - 1, p.Y - 1}, {p.X - 1, p.Y},     {p.X - 1, p.Y + 1}, {p.X, p.Y - 1},
                {p.X, p.Y + 1},     {p.X + 1, p.Y - 1}, {p.X + 1, p.Y},     {p.X + 1, p.Y + 1}};
    }

    bool Walkable(int x, int y) const { return maze_.CheckMaze(x, y) == 1; }

    bool CanReach(const Point& current, int x, int y) const {
        if (x < 0 || y < 0 || x >= searchSize_ || y >= searchSize_) return false;
        if (!Walkable(x, y) || ListHelper::Exists(CloseList, x, y)) return false;
        if (x != current.X && y != current.Y) return Walkable(current.X, y) && Walkable(x, current.Y);
        return true;
    }

    const MazeGrid& maze_;
    int searchSize_;
};

}  // namespace slg::test
