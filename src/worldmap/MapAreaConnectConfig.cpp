// MapAreaConnectConfig: reading one row.
#include "worldmap/MapAreaConnectConfig.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void MapAreaConnectConfig::ReadData(const std::vector<std::string>& data) {
    ReadingScope scope(*this, data);
    Idx = GetInt("Idx");
    Area1 = GetInt("Area1");
    Area2 = GetInt("Area2");
    PosX = GetFloat("PosX");
    PosY = GetFloat("PosY");
}

void RegisterMapAreaConnectConfig() {
    platform::Reflect::Class<MapAreaConnectConfig>("MapAreaConnectConfig")
        .Field("Idx", &MapAreaConnectConfig::Idx)
        .Field("Area1", &MapAreaConnectConfig::Area1)
        .Field("Area2", &MapAreaConnectConfig::Area2)
        .Field("PosX", &MapAreaConnectConfig::PosX)
        .Field("PosY", &MapAreaConnectConfig::PosY)
        .Method("GetIntKey", &MapAreaConnectConfig::GetIntKey);
}

}  // namespace slg
