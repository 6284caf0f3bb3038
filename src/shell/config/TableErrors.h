// TableErrors: the errors a table row raises while reading its cells.
#pragma once

#include <stdexcept>
#include <string>

namespace slg {

// A column name that the header map does not know, or a row type name nobody registered.
class TableKeyError : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

// A column index beyond the cells of the row being read.
class TableIndexError : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

// A non-empty cell that does not convert to the number or flag asked for.
class TableFormatError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace slg
