// MapPrefabConfig: reading one row.
#include "worldmap/MapPrefabConfig.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void MapPrefabConfig::ReadData(const std::vector<std::string>& data) {
    ReadingScope scope(*this, data);
    Id = GetInt("Id");
    sPrefabName = GetString("sPrefabName");
    IsTree = GetInt("IsTree");
    iPoolNum = GetInt("iPoolNum");
}

void RegisterMapPrefabConfig() {
    platform::Reflect::Class<MapPrefabConfig>("MapPrefabConfig")
        .Field("Id", &MapPrefabConfig::Id)
        .Field("sPrefabName", &MapPrefabConfig::sPrefabName)
        .Field("IsTree", &MapPrefabConfig::IsTree)
        .Field("iPoolNum", &MapPrefabConfig::iPoolNum)
        .Method("GetIntKey", &MapPrefabConfig::GetIntKey);
}

}  // namespace slg
