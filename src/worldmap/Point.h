// Point: one node of a path search, and the cell a reach point or a path step names. A reference type:
// nodes point back to the node they were reached from, so a search's answer is its goal node.
#pragma once

#include <cstdint>
#include <memory>

namespace slg {

class Point {
  public:
    Point() = default;
    Point(std::int32_t x, std::int32_t y) : X(x), Y(y) {}

    std::shared_ptr<Point> ParentPoint;  // the node this one was reached from; none for a start
    std::int32_t F = 0;                  // G + H
    std::int32_t G = 0;                  // cost from the start
    std::int32_t H = 0;                  // estimated cost to the goal
    std::int32_t X = 0;
    std::int32_t Y = 0;

    void CalcF() { F = G + H; }
    // Points are the same when their cells are.
    bool SameCell(const Point& other) const { return X == other.X && Y == other.Y; }
};

void RegisterPoint();

}  // namespace slg
