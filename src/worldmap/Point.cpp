// Point: the script view of a search node; the parent is shared, so scripts walk a path back from its goal.
#include "worldmap/Point.h"

#include "platform/reflect/Reflect.h"

namespace slg {

namespace {

platform::Value ShareParent(const Point& point) {
    if (!point.ParentPoint) return {};
    return platform::Value(platform::BoxedValue{point.ParentPoint, typeid(Point)});
}

// The script's own box becomes the parent (not a copy), so later changes through it are seen here.
void SetParent(Point& point, const platform::Value& parent) {
    if (parent.isNil()) {
        point.ParentPoint.reset();
        return;
    }
    Point* target = platform::ValueTraits<Point>::Pointer(parent);
    if (!target) throw std::invalid_argument("ParentPoint takes a Point or nil");
    point.ParentPoint = std::shared_ptr<Point>(parent.AsBoxed().pointer, target);
}

}  // namespace

void RegisterPoint() {
    platform::Reflect::Class<Point>("Point")
        .Constructor<>()
        .Constructor<std::int32_t, std::int32_t>()
        .Field("F", &Point::F)
        .Field("G", &Point::G)
        .Field("H", &Point::H)
        .Field("X", &Point::X)
        .Field("Y", &Point::Y)
        .Property("ParentPoint", &ShareParent, &SetParent)
        .Method("CalcF", &Point::CalcF);
}

}  // namespace slg
