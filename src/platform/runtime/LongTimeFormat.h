// LongTimeFormat: the long time text of a moment in local time, "HH:mm:ss" with a 24-hour clock, the
// same on every device whatever its culture settings, so texts built from it compare and parse alike.
#pragma once

#include <cstdint>
#include <string>

namespace slg::platform {

class LongTimeFormat {
  public:
    // The local wall-clock time (the clock's UTC offset applied) of `unixSeconds`.
    static std::string Local(int64_t unixSeconds);
    // The time of day of `seconds` after midnight (any whole number; days wrap).
    static std::string OfDay(int64_t seconds);
};

}  // namespace slg::platform
