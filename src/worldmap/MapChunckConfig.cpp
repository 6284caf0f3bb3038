// MapChunckConfig: reading one row.
#include "worldmap/MapChunckConfig.h"

#include "platform/reflect/Reflect.h"
#include "worldmap/MapRowShape.h"

namespace slg {

namespace {

// The columns of the table, in reading order.
const MapRowShape<MapChunckConfig>& Shape() {
    // num is the one array column, read through GetIntArr into a vector of integers. UnionResPos
    // and MapResPos stay as the raw cell text, so whoever uses them has to split them.
    static const MapRowShape<MapChunckConfig> shape{
        {"Id", &MapChunckConfig::Id},
        {"width", &MapChunckConfig::width},
        {"height", &MapChunckConfig::height},
        {"num", &MapChunckConfig::num},
        {"UnionResPos", &MapChunckConfig::UnionResPos},
        {"MapResPos", &MapChunckConfig::MapResPos},
    };
    return shape;
}

}  // namespace

void MapChunckConfig::ReadData(const std::vector<std::string>& data) {
    // Declared ahead of the read because the cell accessors depend on it.
    ReadingScope scope(*this, data);
    Shape().Read(*this);
}

void RegisterMapChunckConfig() {
    auto builder = platform::Reflect::Class<MapChunckConfig>("MapChunckConfig");
    // Field names seen by scripts equal the column names here, as no entry gives a second name.
    Shape().AddFields(builder);
    builder.Method("GetIntKey", &MapChunckConfig::GetIntKey);
}

}  // namespace slg
