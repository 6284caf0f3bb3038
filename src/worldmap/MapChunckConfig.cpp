// MapChunckConfig: reading one row.
#include "worldmap/MapChunckConfig.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void MapChunckConfig::ReadData(const std::vector<std::string>& data) {
    ReadingScope scope(*this, data);
    Id = GetInt("Id");
    width = GetInt("width");
    height = GetInt("height");
    num = GetIntArr("num");
    UnionResPos = GetString("UnionResPos");
    MapResPos = GetString("MapResPos");
}

void RegisterMapChunckConfig() {
    platform::Reflect::Class<MapChunckConfig>("MapChunckConfig")
        .Field("Id", &MapChunckConfig::Id)
        .Field("width", &MapChunckConfig::width)
        .Field("height", &MapChunckConfig::height)
        .Field("num", &MapChunckConfig::num)
        .Field("UnionResPos", &MapChunckConfig::UnionResPos)
        .Field("MapResPos", &MapChunckConfig::MapResPos)
        .Method("GetIntKey", &MapChunckConfig::GetIntKey);
}

}  // namespace slg
