// MapMoveCityObstacleNumConfig: reading one row.
#include "worldmap/MapMoveCityObstacleNumConfig.h"

#include "platform/reflect/Reflect.h"
#include "worldmap/MapRowShape.h"

namespace slg {

namespace {

// The columns of the table, in reading order.
const MapRowShape<MapMoveCityObstacleNumConfig>& Shape() {
    // The names must match the table's column headings, because cells are fetched by name. Scripts
    // read the fields under the same names.
    static const MapRowShape<MapMoveCityObstacleNumConfig> shape{
        {"Idx", &MapMoveCityObstacleNumConfig::Idx},
        {"Num", &MapMoveCityObstacleNumConfig::Num},
    };
    return shape;
}

}  // namespace

void MapMoveCityObstacleNumConfig::ReadData(const std::vector<std::string>& data) {
    // Keeps the cells reachable until both columns are read; an error from an accessor passes on
    // to the caller.
    ReadingScope scope(*this, data);
    Shape().Read(*this);
}

void RegisterMapMoveCityObstacleNumConfig() {
    auto builder = platform::Reflect::Class<MapMoveCityObstacleNumConfig>("MapMoveCityObstacleNumConfig");
    Shape().AddFields(builder);
    // Scripts get Idx from this method, the same value as the Idx field.
    builder.Method("GetIntKey", &MapMoveCityObstacleNumConfig::GetIntKey);
}

}  // namespace slg
