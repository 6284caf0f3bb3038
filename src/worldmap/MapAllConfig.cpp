// MapAllConfig: reading one placement and its corner key.
#include "worldmap/MapAllConfig.h"

#include "platform/reflect/Reflect.h"
#include "worldmap/MapRowShape.h"

namespace slg {

namespace {

// The columns of the table, in reading order.
const MapRowShape<MapAllConfig>& Shape() {
    // Built on the first call and shared by all rows after that. The first entry has three parts
    // because the table spells the column "Id" while scripts read the field as "id".
    static const MapRowShape<MapAllConfig> shape{
        {"Id", "id", &MapAllConfig::id}, {"x", &MapAllConfig::x}, {"y", &MapAllConfig::y},
        {"r", &MapAllConfig::r},         {"l", &MapAllConfig::l},
    };
    return shape;
}

}  // namespace

void MapAllConfig::ReadData(const std::vector<std::string>& data) {
    // Must stay open while the shape reads, since the accessors take their cells from it.
    ReadingScope scope(*this, data);
    Shape().Read(*this);
}

std::string MapAllConfig::CornerKey(int32_t x, int32_t y) {
    // The separator keeps corners apart: (1, 23) gives "1_23" and (12, 3) gives "12_3", which
    // would both be "123" without it.
    return std::to_string(x) + "_" + std::to_string(y);
}

std::string MapAllConfig::GetStringKey() const {
    return CornerKey(x, y);
}

void RegisterMapAllConfig() {
    auto builder = platform::Reflect::Class<MapAllConfig>("MapAllConfig");
    Shape().AddFields(builder);
    builder.Method("GetIntKey", &MapAllConfig::GetIntKey).Method("GetStringKey", &MapAllConfig::GetStringKey);
}

}  // namespace slg
