// MapAllConfig: one chunk placement of a kingdom: which chunk type sits at which corner, turned how far.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "worldmap/CSVLodMapCell.h"

namespace slg {

class MapAllConfig : public CSVLodMapCell {
  public:
    int32_t id = 0;  // chunk type
    int32_t x = 0;   // corner, map units
    int32_t y = 0;   // corner on the world z axis
    int32_t r = 0;   // degrees; whole quarter turns apply
    int32_t l = 0;   // kept for the scripts

    void ReadData(const std::vector<std::string>& data) override;
    int32_t GetIntKey() const override { return id; }
    // The corner as "x_y" (for example "60_90").
    std::string GetStringKey() const override;
    static std::string CornerKey(int32_t x, int32_t y);
};

void RegisterMapAllConfig();

}  // namespace slg
