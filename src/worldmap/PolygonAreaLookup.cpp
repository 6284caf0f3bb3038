// PolygonAreaLookup: even-odd crossing test; a point on a lower or left edge counts as inside so
// neighbouring squares do not leave gaps.
#include "worldmap/PolygonAreaLookup.h"

#include <stdexcept>

namespace slg {

void PolygonAreaLookup::AddPolygon(std::string name, std::vector<platform::Vector2> corners) {
    if (corners.size() < 3)
        throw std::invalid_argument("PolygonAreaLookup: " + name + " needs three corners");
    polygons_.push_back({std::move(name), std::move(corners)});
}

bool PolygonAreaLookup::Contains(const Polygon& polygon, float x, float z) {
    bool inside = false;
    const auto& c = polygon.corners;
    for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
        const bool straddles = (c[i].y <= z) != (c[j].y <= z);
        if (!straddles) continue;
        const float crossX = c[j].x + (z - c[j].y) * (c[i].x - c[j].x) / (c[i].y - c[j].y);
        if (x >= crossX) inside = !inside;
    }
    return inside;
}

std::vector<std::string> PolygonAreaLookup::HitNames(const platform::Vector3& position) const {
    std::vector<std::string> names;
    for (const auto& polygon : polygons_) {
        if (Contains(polygon, position.x, position.z)) names.push_back(polygon.name);
    }
    return names;
}

}  // namespace slg
