// MapPrefabConfig: A map template: the object to make from the "pf" bundle, whether it is a tree, and how
// many to make ahead.
#pragma once

#include <cstdint>
#include <string>

#include "worldmap/CSVLodMapCell.h"

namespace slg {

class MapPrefabConfig : public CSVLodMapCell {
  public:
    int32_t Id = 0;
    std::string sPrefabName;
    int32_t IsTree = 0;
    int32_t iPoolNum = 0;

    void ReadData(const std::vector<std::string>& data) override;
    int32_t GetIntKey() const override { return Id; }
};

void RegisterMapPrefabConfig();

}  // namespace slg
