// MapAreaConnectConfig: One pass between two map areas.
#pragma once

#include <cstdint>
#include <string>

#include "worldmap/CSVLodMapCell.h"

namespace slg {

// Holds one table row that ties two area numbers to a position; ReadData fills the members by
// column name, and Idx serves as the row's key.
class MapAreaConnectConfig : public CSVLodMapCell {
  public:
    int32_t Idx = 0;
    int32_t Area1 = 0;
    int32_t Area2 = 0;
    float PosX = 0.0f;
    float PosY = 0.0f;

    void ReadData(const std::vector<std::string>& data) override;
    int32_t GetIntKey() const override { return Idx; }
};

void RegisterMapAreaConnectConfig();

}  // namespace slg
