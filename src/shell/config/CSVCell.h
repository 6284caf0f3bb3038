// CSVCell: base of a table row; typed accessors read one cell by column name while the row reads itself.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace slg {

// Column names resolve through a column index (CSVHelper::IndexHeader unless a row family reads its
// tables through another one, as the world map's rows do), which must hold the header of the table
// being read before ReadData runs.
class CSVCell {
  public:
    virtual ~CSVCell() = default;

    // A row type keeps `data` in _data, fills its fields through the accessors, then clears _data.
    virtual void ReadData(const std::vector<std::string>& data) = 0;
    virtual std::string GetStringKey() const { return "1"; }
    virtual int32_t GetIntKey() const { return 1; }

    // Each accessor takes a column name. An unknown name throws TableKeyError, a column beyond the
    // row's cells TableIndexError. The scalar accessors throw TableFormatError for a non-empty cell that
    // does not convert; the list accessors store 0 for such elements instead.
    int32_t GetInt(const std::string& strIndex) const;                                // empty: 0
    double GetDouble(const std::string& strIndex) const;                              // empty: 0
    std::string GetString(const std::string& strIndex) const;                         // the cell as it is
    bool GetBool(const std::string& strIndex) const;                                  // empty: false
    std::vector<int32_t> GetIntArr(const std::string& strIndex) const;                // "1;2;3"
    std::vector<float> GetFloatArr(const std::string& strIndex) const;                // "0.5;2"
    std::vector<std::vector<int32_t>> GetIntArr2(const std::string& strIndex) const;  // "1:2;3:4:5"
    std::vector<std::string> GetStringArr(const std::string& strIndex) const;         // empty: one empty text

    // The row's cells, held only while the row reads itself.
    std::vector<std::string> _data;

  protected:
    using ColumnIndex = std::unordered_map<std::string, int32_t>;
    // The column index the accessors read.
    virtual const ColumnIndex& Columns() const;
    // The cell of column `strIndex` in _data (the errors above for an unknown name or a short row).
    const std::string& Cell(const std::string& strIndex) const;

    // Holds `data` in _data for the lifetime of the scope and clears it afterwards, also when an
    // accessor throws half-way.
    class ReadingScope {
      public:
        ReadingScope(CSVCell& row, const std::vector<std::string>& data);
        ~ReadingScope();
        ReadingScope(const ReadingScope&) = delete;
        ReadingScope& operator=(const ReadingScope&) = delete;

      private:
        CSVCell& row_;
    };
};

}  // namespace slg
