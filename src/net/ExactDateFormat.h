// ExactDateFormat: reads a date and time written in an exact custom format ("yyyy-MM-dd HH:mm:ss",
// "dd/MM/yyyy h:mm tt", ...) into milliseconds since 1970-01-01 00:00, with no time zone applied:
// the scripts send local wall-clock texts and compare them with DC.GetLocalTime, which counts the same way.
//
// Specifiers: yyyy yy y, MM M, dd d, HH H, hh h, mm m, ss s, f..fffffff (fractions), tt t (AM/PM);
// ':' and '/' are the invariant separators; 'quoted' and "quoted" texts and \x are literal; any other
// character must match itself. Fields not in the format default to 0001-01-01 00:00:00.
#pragma once

#include <cstdint>
#include <string_view>

namespace slg {

class ExactDateFormat {
  public:
    // Throws std::invalid_argument when `text` does not match `format` exactly or names a date or time
    // that does not exist.
    static std::int64_t ParseMillis(std::string_view text, std::string_view format);
};

}  // namespace slg
