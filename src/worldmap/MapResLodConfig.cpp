// MapResLodConfig: reading one row.
#include "worldmap/MapResLodConfig.h"

#include "platform/reflect/Reflect.h"
#include "worldmap/MapRowShape.h"

namespace slg {

namespace {

// The columns of the table, in reading order.
const MapRowShape<MapResLodConfig>& Shape() {
    // The key column is spelled "idx" in lower case here, and the name has to match the table's
    // heading. x, y and z are floats, the other two integers.
    static const MapRowShape<MapResLodConfig> shape{
        {"idx", &MapResLodConfig::idx}, {"prefabId", &MapResLodConfig::prefabId},
        {"x", &MapResLodConfig::x},     {"y", &MapResLodConfig::y},
        {"z", &MapResLodConfig::z},
    };
    return shape;
}

}  // namespace

void MapResLodConfig::ReadData(const std::vector<std::string>& data) {
    // Lets the accessors used by Read see the cells in data.
    ReadingScope scope(*this, data);
    Shape().Read(*this);
}

void RegisterMapResLodConfig() {
    auto builder = platform::Reflect::Class<MapResLodConfig>("MapResLodConfig");
    Shape().AddFields(builder);
    // Exposes idx as the key, while prefabId is only a field.
    builder.Method("GetIntKey", &MapResLodConfig::GetIntKey);
}

}  // namespace slg
