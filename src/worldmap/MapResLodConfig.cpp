// MapResLodConfig: reading one row.
#include "worldmap/MapResLodConfig.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void MapResLodConfig::ReadData(const std::vector<std::string>& data) {
    ReadingScope scope(*this, data);
    idx = GetInt("idx");
    prefabId = GetInt("prefabId");
    x = GetFloat("x");
    y = GetFloat("y");
    z = GetFloat("z");
}

void RegisterMapResLodConfig() {
    platform::Reflect::Class<MapResLodConfig>("MapResLodConfig")
        .Field("idx", &MapResLodConfig::idx)
        .Field("prefabId", &MapResLodConfig::prefabId)
        .Field("x", &MapResLodConfig::x)
        .Field("y", &MapResLodConfig::y)
        .Field("z", &MapResLodConfig::z)
        .Method("GetIntKey", &MapResLodConfig::GetIntKey);
}

}  // namespace slg
