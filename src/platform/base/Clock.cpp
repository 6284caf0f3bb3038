// Clock: real and manual implementations, and the process-wide current clock.
#include "platform/base/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace slg::platform {

namespace {
// Holds the one current clock, which Current dereferences on each call. Install replaces it, so a
// reference from Current stays valid only while something still owns that clock. RealClock takes
// elapsed time from the steady clock and dates from the system clock; ManualClock derives both
// from stepped counters.
std::shared_ptr<Clock>& CurrentSlot() {
    static std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
    return clock;
}

int64_t SteadyNanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Clock& Clock::Current() { return *CurrentSlot(); }

void Clock::Install(std::shared_ptr<Clock> clock) { CurrentSlot() = std::move(clock); }

void Clock::InstallReal() { CurrentSlot() = std::make_shared<RealClock>(); }

RealClock::RealClock() : startNanos_(SteadyNanos()) {}

// Subtracts as integers first, so a large steady-clock reading costs the double no precision.
double RealClock::RealSeconds() const { return static_cast<double>(SteadyNanos() - startNanos_) * 1e-9; }

int64_t RealClock::UtcMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t RealClock::LocalWallMillis() const {
    int64_t utc = UtcMillis();
    std::time_t seconds = static_cast<std::time_t>(utc / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds and includes daylight saving: two hours ahead of UTC adds 7,200,000
    // ms.
    return utc + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

ManualClock::ManualClock(int64_t utcMillis, int64_t utcOffsetMillis)
    : utcBaseMillis_(utcMillis), utcOffsetMillis_(utcOffsetMillis) {}

int64_t ManualClock::UtcMillis() const {
    // Rounds the accumulated total rather than each step, so two steps of 0.0004 s together read
    // as 1 ms.
    return utcBaseMillis_ + static_cast<int64_t>(std::llround(wallSeconds_ * 1000.0));
}

void ManualClock::Advance(double seconds) {
    realSeconds_ += seconds;
    wallSeconds_ += seconds;
}

void ManualClock::SetUtcMillis(int64_t utcMillis) {
    utcBaseMillis_ = utcMillis;
    // Elapsed wall time is cleared so it isn't added to the new base; RealSeconds keeps its value.
    wallSeconds_ = 0.0;
}

}  // namespace slg::platform
