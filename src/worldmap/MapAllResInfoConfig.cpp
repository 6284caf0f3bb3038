// MapAllResInfoConfig: reading one row.
#include "worldmap/MapAllResInfoConfig.h"

#include "platform/reflect/Reflect.h"

namespace slg {

void MapAllResInfoConfig::ReadData(const std::vector<std::string>& data) {
    ReadingScope scope(*this, data);
    ResInfoIdx = GetInt("ResInfoIdx");
    ChunckId = GetInt("ChunckId");
    id = GetInt("id");
    Idx = GetInt("Idx");
    layerRoot = GetInt("layerRoot");
    x = GetFloat("x");
    y = GetFloat("y");
    z = GetFloat("z");
    showLevel = GetInt("showLevel");
    LodLevel = GetInt("LodLevel");
    LodPos = GetString("LodPos");
    scale = GetFloat("scale");
}

void RegisterMapAllResInfoConfig() {
    platform::Reflect::Class<MapAllResInfoConfig>("MapAllResInfoConfig")
        .Field("ResInfoIdx", &MapAllResInfoConfig::ResInfoIdx)
        .Field("ChunckId", &MapAllResInfoConfig::ChunckId)
        .Field("id", &MapAllResInfoConfig::id)
        .Field("Idx", &MapAllResInfoConfig::Idx)
        .Field("layerRoot", &MapAllResInfoConfig::layerRoot)
        .Field("x", &MapAllResInfoConfig::x)
        .Field("y", &MapAllResInfoConfig::y)
        .Field("z", &MapAllResInfoConfig::z)
        .Field("showLevel", &MapAllResInfoConfig::showLevel)
        .Field("LodLevel", &MapAllResInfoConfig::LodLevel)
        .Field("LodPos", &MapAllResInfoConfig::LodPos)
        .Field("scale", &MapAllResInfoConfig::scale)
        .Method("GetIntKey", &MapAllResInfoConfig::GetIntKey);
}

}  // namespace slg
