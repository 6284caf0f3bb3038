// MapMoveCityObstacleNumConfig: How many obstacle meshes a chunk has (read into
// CSVLodMap.C_MapChunckMeshNum).
#pragma once

#include <cstdint>
#include <string>

#include "worldmap/CSVLodMapCell.h"

namespace slg {

class MapMoveCityObstacleNumConfig : public CSVLodMapCell {
  public:
    int32_t Idx = 0;
    int32_t Num = 0;

    void ReadData(const std::vector<std::string>& data) override;
    int32_t GetIntKey() const override { return Idx; }
};

void RegisterMapMoveCityObstacleNumConfig();

}  // namespace slg
