// MapAllResInfoConfig: One resource item (tree, rock, decoration) of a chunk type, with its per-level
// positions.
#pragma once

#include <cstdint>
#include <string>

#include "worldmap/CSVLodMapCell.h"

namespace slg {

class MapAllResInfoConfig : public CSVLodMapCell {
  public:
    int32_t ResInfoIdx = 0;
    int32_t ChunckId = 0;
    int32_t id = 0;
    int32_t Idx = 0;
    int32_t layerRoot = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t showLevel = 0;
    int32_t LodLevel = 0;
    std::string LodPos;
    float scale = 0.0f;

    void ReadData(const std::vector<std::string>& data) override;
    int32_t GetIntKey() const override { return ResInfoIdx; }
};

void RegisterMapAllResInfoConfig();

}  // namespace slg
