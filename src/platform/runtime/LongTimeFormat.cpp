// LongTimeFormat: culture-independent long times.
#include "platform/runtime/LongTimeFormat.h"

#include <fmt/format.h>

#include "platform/base/Clock.h"

namespace slg::platform {

// Formats a count of seconds as a time of day, with `Local` first shifting a Unix time by the
// clock's current UTC offset.
std::string LongTimeFormat::OfDay(int64_t seconds) {
    // In C++ the remainder of a negative number is negative, hence the second step: -1 becomes
    // 86399, which prints as 23:59:59.
    const int64_t inDay = ((seconds % 86400) + 86400) % 86400;
    return fmt::format("{:02}:{:02}:{:02}", inDay / 3600, (inDay % 3600) / 60, inDay % 60);
}

std::string LongTimeFormat::Local(int64_t unixSeconds) {
    const Clock& clock = Clock::Current();
    const int64_t offsetSeconds = (clock.LocalWallMillis() - clock.UtcMillis()) / 1000;
    return OfDay(unixSeconds + offsetSeconds);
}

}  // namespace slg::platform
