// MapSpecialBuildingInfoConfig: reading one building and its key.
#include "worldmap/MapSpecialBuildingInfoConfig.h"

#include <charconv>

#include "platform/reflect/Reflect.h"
#include "shell/config/TableText.h"
#include "worldmap/MapRowShape.h"

namespace slg {

namespace {

// The columns of the table, in reading order.
const MapRowShape<MapSpecialBuildingInfoConfig>& Shape() {
    static const MapRowShape<MapSpecialBuildingInfoConfig> shape{
        {"Id", &MapSpecialBuildingInfoConfig::Id},
        {"PosX", &MapSpecialBuildingInfoConfig::PosX},
        {"PosY", &MapSpecialBuildingInfoConfig::PosY},
    };
    return shape;
}

}  // namespace

int32_t MapSpecialBuildingInfoConfig::KeyOf(const std::string& firstCell) {
    std::string_view text = TableText::Trim(firstCell);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    // Ids of 64 bits divided by 1000 still exceed 32 bits past 2^41; such keys wrap as the integer
    // conversion of the key's type does.
    return static_cast<int32_t>(value / 1000);
}

void MapSpecialBuildingInfoConfig::ReadData(const std::vector<std::string>& data) {
    ReadingScope scope(*this, data);
    Idx = KeyOf(data.empty() ? std::string() : data.front());
    Shape().Read(*this);
}

void RegisterMapSpecialBuildingInfoConfig() {
    auto builder = platform::Reflect::Class<MapSpecialBuildingInfoConfig>("MapSpecialBuildingInfoConfig");
    builder.Field("Idx", &MapSpecialBuildingInfoConfig::Idx);
    Shape().AddFields(builder);
    builder.Method("GetIntKey", &MapSpecialBuildingInfoConfig::GetIntKey);
}

}  // namespace slg
