// CSVCell: column lookup and cell conversion.
#include "shell/config/CSVCell.h"

#include "shell/config/CSVHelper.h"
#include "shell/config/TableErrors.h"
#include "shell/config/TableNumber.h"
#include "shell/config/TableText.h"

namespace slg {

// Turns the text cells of one table row into typed values looked up by column name. A row type's
// ReadData opens a ReadingScope, which copies the row into _data. The accessors then go through
// Cell, which takes the column's position from Columns and picks that cell. The default index is
// shared by the row types, so it must hold the header of the same table the cells come from.
CSVCell::ReadingScope::ReadingScope(CSVCell& row, const std::vector<std::string>& data) : row_(row) {
    row_._data = data;
}

// Once the cells are gone, reading a known column ends in TableIndexError, so a row must copy what
// it needs into its fields before this.
CSVCell::ReadingScope::~ReadingScope() {
    row_._data.clear();
}

const CSVCell::ColumnIndex& CSVCell::Columns() const {
    return CSVHelper::IndexHeader;
}

// The reference points into _data and is good only while the reading scope lives.
const std::string& CSVCell::Cell(const std::string& strIndex) const {
    const ColumnIndex& columns = Columns();
    auto found = columns.find(strIndex);
    if (found == columns.end()) {
        throw TableKeyError("no column \"" + strIndex + "\" in the table header");
    }
    int32_t index = found->second;
    // Positions count from 0: in a row of three cells, 2 is the last valid index and 3 throws.
    if (index < 0 || static_cast<size_t>(index) >= _data.size()) {
        throw TableIndexError("column \"" + strIndex + "\" is cell " + std::to_string(index) +
                              " of a row with " + std::to_string(_data.size()) + " cells");
    }
    return _data[static_cast<size_t>(index)];
}

int32_t CSVCell::GetInt(const std::string& strIndex) const {
    const std::string& cell = Cell(strIndex);
    // The empty cell is answered here and never reaches ParseInt, so callers cannot tell it from a
    // written 0.
    return cell.empty() ? 0 : TableNumber::ParseInt(cell);
}

double CSVCell::GetDouble(const std::string& strIndex) const {
    const std::string& cell = Cell(strIndex);
    return cell.empty() ? 0.0 : TableNumber::ParseDouble(cell);
}

std::string CSVCell::GetString(const std::string& strIndex) const {
    return Cell(strIndex);
}

bool CSVCell::GetBool(const std::string& strIndex) const {
    const std::string& cell = Cell(strIndex);
    return cell.empty() ? false : TableNumber::ParseBool(cell);
}

std::vector<int32_t> CSVCell::GetIntArr(const std::string& strIndex) const {
    std::vector<int32_t> values;
    for (const auto& part : TableText::SplitList(Cell(strIndex), ';')) {
        // A part that does not convert keeps its place as 0, so "1;x;3" gives 1, 0, 3 and later
        // elements do not shift.
        values.push_back(TableNumber::TryParseInt(part).value_or(0));
    }
    return values;
}

std::vector<float> CSVCell::GetFloatArr(const std::string& strIndex) const {
    std::vector<float> values;
    for (const auto& part : TableText::SplitList(Cell(strIndex), ';')) {
        values.push_back(static_cast<float>(TableNumber::TryParseDouble(part).value_or(0.0)));
    }
    return values;
}

std::vector<std::vector<int32_t>> CSVCell::GetIntArr2(const std::string& strIndex) const {
    std::vector<std::vector<int32_t>> lists;
    for (const auto& part : TableText::SplitList(Cell(strIndex), ';')) {
        std::vector<int32_t> inner;
        // The outer split on ';' makes the lists and this one their elements: "1:2;3:4:5" gives
        // {1, 2} and {3, 4, 5}.
        for (const auto& element : TableText::SplitList(part, ':')) {
            inner.push_back(TableNumber::TryParseInt(element).value_or(0));
        }
        lists.push_back(std::move(inner));
    }
    return lists;
}

std::vector<std::string> CSVCell::GetStringArr(const std::string& strIndex) const {
    const std::string& cell = Cell(strIndex);
    if (cell.empty()) return {cell};
    return TableText::SplitList(cell, ';');
}

}  // namespace slg
