// MapAllResInfoConfig: reading one row.
#include "worldmap/MapAllResInfoConfig.h"

#include "platform/reflect/Reflect.h"
#include "worldmap/MapRowShape.h"

namespace slg {

namespace {

// The columns of the table, in reading order.
const MapRowShape<MapAllResInfoConfig>& Shape() {
    // Each member's type picks its accessor: x, y, z and scale are read as floats, LodPos as text
    // that is kept unsplit, and the others as integers. Changing a member's type therefore changes
    // how its cell is parsed.
    static const MapRowShape<MapAllResInfoConfig> shape{
        {"ResInfoIdx", &MapAllResInfoConfig::ResInfoIdx},
        {"ChunckId", &MapAllResInfoConfig::ChunckId},
        {"id", &MapAllResInfoConfig::id},
        {"Idx", &MapAllResInfoConfig::Idx},
        {"layerRoot", &MapAllResInfoConfig::layerRoot},
        {"x", &MapAllResInfoConfig::x},
        {"y", &MapAllResInfoConfig::y},
        {"z", &MapAllResInfoConfig::z},
        {"showLevel", &MapAllResInfoConfig::showLevel},
        {"LodLevel", &MapAllResInfoConfig::LodLevel},
        {"LodPos", &MapAllResInfoConfig::LodPos},
        {"scale", &MapAllResInfoConfig::scale},
    };
    return shape;
}

}  // namespace

void MapAllResInfoConfig::ReadData(const std::vector<std::string>& data) {
    // Opened before the read so that the column look-ups below find this row's cells.
    ReadingScope scope(*this, data);
    Shape().Read(*this);
}

void RegisterMapAllResInfoConfig() {
    auto builder = platform::Reflect::Class<MapAllResInfoConfig>("MapAllResInfoConfig");
    Shape().AddFields(builder);
    // The key handed to scripts is ResInfoIdx; the id and Idx columns are plain fields and play no
    // part in it.
    builder.Method("GetIntKey", &MapAllResInfoConfig::GetIntKey);
}

}  // namespace slg
