// ListHelper: membership, look-up, minimum, append and removal over lists of points, each a linear scan.
// Points are equal when their X and Y are.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "worldmap/Point.h"

namespace slg {

class ListHelper {
  public:
    using PointList = std::vector<std::shared_ptr<Point>>;

    static bool Exists(const PointList& points, const Point& point);
    static bool Exists(const PointList& points, std::int32_t x, std::int32_t y);
    // The first point with the coordinates of `point`, or none.
    static std::shared_ptr<Point> Get(const PointList& points, const Point& point);
    // The first point with the smallest F (none for an empty list); the list keeps its order.
    static std::shared_ptr<Point> MinPoint(const PointList& points);
    // Appends a new Point(x, y) and gives it.
    static std::shared_ptr<Point> Add(PointList& points, std::int32_t x, std::int32_t y);
    // Removes the first point with those coordinates; nothing when there is none.
    static void Remove(PointList& points, std::int32_t x, std::int32_t y);
};

void RegisterListHelper();

}  // namespace slg
