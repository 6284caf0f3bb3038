// PolygonAreaLookup: area shapes as polygons in the map's x-z plane; a position hits every polygon
// that contains it, in the order the polygons were added.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "worldmap/AreaLookup.h"

namespace slg {

class PolygonAreaLookup final : public AreaLookup {
  public:
    // `name` is the shape's object name (for example "area_12"); corners are (map x, map z).
    void AddPolygon(std::string name, std::vector<platform::Vector2> corners);
    std::vector<std::string> HitNames(const platform::Vector3& position) const override;

  private:
    struct Polygon {
        std::string name;
        std::vector<platform::Vector2> corners;
    };
    static bool Contains(const Polygon& polygon, float x, float z);
    std::vector<Polygon> polygons_;
};

}  // namespace slg
