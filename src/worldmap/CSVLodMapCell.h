// CSVLodMapCell: base of the world map's table rows. It reads cells like every table row (CSVCell)
// but through the map loader's own column index (CSVLodMap::IndexHeader), and adds GetFloat.
#pragma once

#include <string>

#include "shell/config/CSVCell.h"

namespace slg {

class CSVLodMapCell : public CSVCell {
  public:
    // Empty: 0. Text that does not read as a number gives 0 as well (unlike GetInt and GetDouble).
    float GetFloat(const std::string& strIndex) const;

  protected:
    const ColumnIndex& Columns() const override;
};

}  // namespace slg
