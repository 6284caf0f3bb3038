// ConfigReader_Csv: reads the tables a holder names from the application's packaged resources and
// turns every data line into a row object of a row type registered under its full name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace slg {

class ConfigReader_Csv {
  public:
    // What a holder declares: its namespace and its table names in declaration order. The row type
    // of a table is "<nameSpace>.<table name>".
    struct Holder {
        std::string nameSpace;
        std::vector<std::string> tables;
    };
    // Makes one row object from the cells of a data line; the row type's constructor stores the row
    // where its users find it, the reader keeps nothing.
    using RowFactory = std::function<void(const std::vector<std::string>& cells)>;
    // The text of a packaged table at a relative path without extension, nullopt when missing.
    using TextSource = std::function<std::optional<std::string>(const std::string& path)>;

    static ConfigReader_Csv& Instance();

    void RegisterRowType(const std::string& fullName, RowFactory factory);
    // A row type constructible from the cells: `Row row(cells);` must store itself.
    template <typename Row>
    void RegisterRowType(const std::string& fullName) {
        RegisterRowType(fullName, [](const std::vector<std::string>& cells) { Row row(cells); });
    }
    bool HasRowType(const std::string& fullName) const { return rowTypes_.contains(fullName); }

    // Unset, tables come from "<application data path>/Resources/<path>.csv" (or .txt, .bytes).
    void SetTextSource(TextSource source) { textSource_ = std::move(source); }

    void ReadConfig(const std::string& path, const Holder& t);
    void ReadCsvs(const std::string& path, const Holder& t);
    // One row object of row type tPi (a registered full name) per data line. An unknown row type
    // throws TableKeyError.
    void HandleCsvText(const std::string& csvText, const std::string& tPi);

    // 0 for an empty text (logged); else a decimal int, TableFormatError when it is none.
    static int32_t Str2Int(const std::string& data);
    // Empty list for an empty text; else ';'-separated parts (empty ones dropped) through Str2Int.
    static std::vector<int32_t> Str2IntArr(const std::string& data);

  private:
    std::optional<std::string> LoadPackagedText(const std::string& path) const;
    const RowFactory& FindRowType(const std::string& fullName) const;

    std::unordered_map<std::string, RowFactory> rowTypes_;
    TextSource textSource_;
};

}  // namespace slg
