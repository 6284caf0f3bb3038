// ListHelper: the scans, and their script view over tables of points.
#include "worldmap/ListHelper.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"

namespace slg {

namespace {

// Runs every coordinate look-up on a list of shared points and opens the list operations to
// scripts. Exists, Get and Remove all rest on this one scan, which stops at the first point whose
// X and Y both match and gives end() on a miss. For a script call, FromScript turns the table into
// a PointList, the native operation works on that list, and ToScript turns the resulting point or
// list back into a script value. List entries must be non-null, since the scans dereference each
// one they visit.
ListHelper::PointList::const_iterator Find(const ListHelper::PointList& points, std::int32_t x,
                                           std::int32_t y) {
    return std::find_if(points.begin(), points.end(),
                        [x, y](const std::shared_ptr<Point>& p) { return p->X == x && p->Y == y; });
}

}  // namespace

bool ListHelper::Exists(const PointList& points, const Point& point) {
    return Exists(points, point.X, point.Y);
}

bool ListHelper::Exists(const PointList& points, std::int32_t x, std::int32_t y) {
    return Find(points, x, y) != points.end();
}

std::shared_ptr<Point> ListHelper::Get(const PointList& points, const Point& point) {
    auto found = Find(points, point.X, point.Y);
    return found == points.end() ? nullptr : *found;
}

std::shared_ptr<Point> ListHelper::MinPoint(const PointList& points) {
    // Starts null, so the first point is taken whatever its F; with F values 5, 3, 3 the second
    // point is the result.
    std::shared_ptr<Point> best;
    for (const auto& p : points)
        if (!best || p->F < best->F) best = p;  // strictly smaller: the earliest among equals stays
    return best;
}

// Does not look for duplicates: adding the same coordinates twice leaves two entries, and later
// look-ups and removals meet the older one first. The list and the caller share the new point.
std::shared_ptr<Point> ListHelper::Add(PointList& points, std::int32_t x, std::int32_t y) {
    return points.emplace_back(std::make_shared<Point>(x, y));
}

void ListHelper::Remove(PointList& points, std::int32_t x, std::int32_t y) {
    auto found = Find(points, x, y);
    // A miss must be filtered out because erase may not be given end(). Later points move up one
    // place and keep their order.
    if (found != points.end()) points.erase(found);
}

// Scripts hand tables of Point boxes; each box is shared, not copied, so Add and Remove on a script's
// table give the script the same points it holds.
namespace {

using platform::Value;

ListHelper::PointList FromScript(const Value& list) {
    ListHelper::PointList points;
    // Nil counts as an empty list, so a script may pass no table at all.
    if (list.isNil()) return points;
    for (const Value& item : list.AsList()) {
        Point* point = platform::ValueTraits<Point>::Pointer(item);
        if (!point) throw std::invalid_argument("expected a list of Point");
        // The new pointer shares ownership with the box but points at the typed Point, so the
        // point outlives the box if need be.
        points.emplace_back(item.AsBoxed().pointer, point);
    }
    return points;
}

Value ToScript(const std::shared_ptr<Point>& point) {
    // Get and MinPoint give a null pointer when they find nothing; scripts then receive a default
    // Value, not a box around null.
    if (!point) return {};
    return Value(platform::BoxedValue{point, typeid(Point)});
}

Value ToScript(const ListHelper::PointList& points) {
    Value::List list;
    list.reserve(points.size());
    for (const auto& p : points) list.push_back(ToScript(p));
    return Value(std::move(list));
}

}  // namespace

void RegisterListHelper() {
    platform::Reflect::Class<ListHelper>("ListHelper")
        .StaticMethod("Exists",
                      [](const Value& points, const Point& point) {
                          return ListHelper::Exists(FromScript(points), point);
                      })
        .StaticMethod("Exists", [](const Value& points, std::int32_t x,
                                   std::int32_t y) { return ListHelper::Exists(FromScript(points), x, y); })
        .StaticMethod("Get",
                      [](const Value& points, const Point& point) {
                          return ToScript(ListHelper::Get(FromScript(points), point));
                      })
        .StaticMethod("MinPoint",
                      [](const Value& points) { return ToScript(ListHelper::MinPoint(FromScript(points))); })
        // A script's table cannot grow in place from here: Add and Remove give the changed list back.
        .StaticMethod("Add",
                      [](const Value& points, std::int32_t x, std::int32_t y) {
                          ListHelper::PointList list = FromScript(points);
                          ListHelper::Add(list, x, y);
                          return ToScript(list);
                      })
        .StaticMethod("Remove", [](const Value& points, std::int32_t x, std::int32_t y) {
            ListHelper::PointList list = FromScript(points);
            ListHelper::Remove(list, x, y);
            return ToScript(list);
        });
}

}  // namespace slg
