// MapAllConfig: reading one placement and its corner key.
#include "worldmap/MapAllConfig.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void MapAllConfig::ReadData(const std::vector<std::string>& data) {
    ReadingScope scope(*this, data);
    id = GetInt("Id");
    x = GetInt("x");
    y = GetInt("y");
    r = GetInt("r");
    l = GetInt("l");
}

std::string MapAllConfig::CornerKey(int32_t x, int32_t y) {
    return std::to_string(x) + "_" + std::to_string(y);
}

std::string MapAllConfig::GetStringKey() const {
    return CornerKey(x, y);
}

void RegisterMapAllConfig() {
    platform::Reflect::Class<MapAllConfig>("MapAllConfig")
        .Field("id", &MapAllConfig::id)
        .Field("x", &MapAllConfig::x)
        .Field("y", &MapAllConfig::y)
        .Field("r", &MapAllConfig::r)
        .Field("l", &MapAllConfig::l)
        .Method("GetIntKey", &MapAllConfig::GetIntKey)
        .Method("GetStringKey", &MapAllConfig::GetStringKey);
}

}  // namespace slg
