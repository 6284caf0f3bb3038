// CSVLodMapCell: the map rows' column index and lenient decimals.
#include "worldmap/CSVLodMapCell.h"

#include "shell/config/TableNumber.h"
#include "worldmap/CSVLodMap.h"

namespace slg {

const CSVCell::ColumnIndex& CSVLodMapCell::Columns() const {
    return CSVLodMap::IndexHeader;
}

float CSVLodMapCell::GetFloat(const std::string& strIndex) const {
    const std::string& cell = Cell(strIndex);
    if (cell.empty()) return 0.0f;
    return static_cast<float>(TableNumber::TryParseDouble(cell).value_or(0.0));
}

}  // namespace slg
