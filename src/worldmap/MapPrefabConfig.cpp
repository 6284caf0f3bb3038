// MapPrefabConfig: reading one row.
#include "worldmap/MapPrefabConfig.h"

#include "platform/reflect/Reflect.h"
#include "worldmap/MapRowShape.h"

namespace slg {

namespace {

// The columns of the table, in reading order.
const MapRowShape<MapPrefabConfig>& Shape() {
    // IsTree is an integer member, so it is read with GetInt and scripts see a number, not a
    // boolean. sPrefabName is the only text column.
    static const MapRowShape<MapPrefabConfig> shape{
        {"Id", &MapPrefabConfig::Id},
        {"sPrefabName", &MapPrefabConfig::sPrefabName},
        {"IsTree", &MapPrefabConfig::IsTree},
        {"iPoolNum", &MapPrefabConfig::iPoolNum},
    };
    return shape;
}

}  // namespace

void MapPrefabConfig::ReadData(const std::vector<std::string>& data) {
    // Has to precede the read, which asks the row for each cell by column name.
    ReadingScope scope(*this, data);
    Shape().Read(*this);
}

void RegisterMapPrefabConfig() {
    auto builder = platform::Reflect::Class<MapPrefabConfig>("MapPrefabConfig");
    // Takes the same list as ReadData, so scripts see what was read.
    Shape().AddFields(builder);
    builder.Method("GetIntKey", &MapPrefabConfig::GetIntKey);
}

}  // namespace slg
