// TableText: the table-text grammar's splitting rules: trimmed text, LF lines, comma cells, ';' lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace slg {

class TableText {
  public:
    // Trims Unicode white space (ASCII white space, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
    // U+2029, U+202F, U+205F, U+3000) from both ends of UTF-8 text.
    static std::string_view Trim(std::string_view text);

    // Lines at LF with empty lines dropped. A CR before the LF stays with its line: tables saved with
    // CR LF carry it at the end of their last cell.
    static std::vector<std::string> SplitLines(std::string_view text);

    // Cells at every comma; there is no quoting, and empty cells count.
    static std::vector<std::string> SplitCells(std::string_view line);

    // Parts at `separator` with empty parts dropped (the lists inside one cell).
    static std::vector<std::string> SplitList(std::string_view text, char separator);

    // Every occurrence of `from` replaced, scanning on after each inserted `to`.
    static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
};

}  // namespace slg
