// MapChunckConfig: A chunk type: a piece of landscape the scripts build; only its id is read natively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "worldmap/CSVLodMapCell.h"

namespace slg {

class MapChunckConfig : public CSVLodMapCell {
  public:
    int32_t Id = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> num;
    std::string UnionResPos;
    std::string MapResPos;

    void ReadData(const std::vector<std::string>& data) override;
    int32_t GetIntKey() const override { return Id; }
};

void RegisterMapChunckConfig();

}  // namespace slg
