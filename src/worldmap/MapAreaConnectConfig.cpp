// MapAreaConnectConfig: reading one row.
#include "worldmap/MapAreaConnectConfig.h"

#include "platform/reflect/Reflect.h"
#include "worldmap/MapRowShape.h"

namespace slg {

namespace {

// The columns of the table, in reading order.
const MapRowShape<MapAreaConnectConfig>& Shape() {
    // One list serves both ReadData and the registration, so a new column needs a member and one
    // entry here. The positions are floats; the other three are integers.
    static const MapRowShape<MapAreaConnectConfig> shape{
        {"Idx", &MapAreaConnectConfig::Idx},     {"Area1", &MapAreaConnectConfig::Area1},
        {"Area2", &MapAreaConnectConfig::Area2}, {"PosX", &MapAreaConnectConfig::PosX},
        {"PosY", &MapAreaConnectConfig::PosY},
    };
    return shape;
}

}  // namespace

void MapAreaConnectConfig::ReadData(const std::vector<std::string>& data) {
    // Gives the row its cells for the length of this call; Read fails to find them without it.
    ReadingScope scope(*this, data);
    Shape().Read(*this);
}

void RegisterMapAreaConnectConfig() {
    auto builder = platform::Reflect::Class<MapAreaConnectConfig>("MapAreaConnectConfig");
    // Adds the five columns as script fields; the key method is not a column and is added
    // separately.
    Shape().AddFields(builder);
    builder.Method("GetIntKey", &MapAreaConnectConfig::GetIntKey);
}

}  // namespace slg
