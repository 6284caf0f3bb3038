// MapResLodConfig: A resource placement the scripts may make and fill; no table is loaded into it natively.
#pragma once

#include <cstdint>
#include <string>

#include "worldmap/CSVLodMapCell.h"

namespace slg {

class MapResLodConfig : public CSVLodMapCell {
  public:
    int32_t idx = 0;
    int32_t prefabId = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void ReadData(const std::vector<std::string>& data) override;
    int32_t GetIntKey() const override { return idx; }
};

void RegisterMapResLodConfig();

}  // namespace slg
