// MapSpecialBuildingInfoConfig: a special building of a kingdom. Its key is the row's first cell as a
// 64-bit number divided by 1000 (several rows may share it; the last one read wins).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "worldmap/CSVLodMapCell.h"

namespace slg {

class MapSpecialBuildingInfoConfig : public CSVLodMapCell {
  public:
    int32_t Idx = 0;
    int32_t Id = 0;
    float PosX = 0.0f;
    float PosY = 0.0f;

    void ReadData(const std::vector<std::string>& data) override;
    int32_t GetIntKey() const override { return Idx; }
    // The key of a first cell: its signed 64-bit value (0 when it is not a number) / 1000, truncated.
    static int32_t KeyOf(const std::string& firstCell);
};

void RegisterMapSpecialBuildingInfoConfig();

}  // namespace slg
