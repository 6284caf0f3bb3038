// MapMoveCityObstacleNumConfig: reading one row.
#include "worldmap/MapMoveCityObstacleNumConfig.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void MapMoveCityObstacleNumConfig::ReadData(const std::vector<std::string>& data) {
    ReadingScope scope(*this, data);
    Idx = GetInt("Idx");
    Num = GetInt("Num");
}

void RegisterMapMoveCityObstacleNumConfig() {
    platform::Reflect::Class<MapMoveCityObstacleNumConfig>("MapMoveCityObstacleNumConfig")
        .Field("Idx", &MapMoveCityObstacleNumConfig::Idx)
        .Field("Num", &MapMoveCityObstacleNumConfig::Num)
        .Method("GetIntKey", &MapMoveCityObstacleNumConfig::GetIntKey);
}

}  // namespace slg
