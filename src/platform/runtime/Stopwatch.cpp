// Stopwatch: intervals of the process clock's real seconds.
#include "platform/runtime/Stopwatch.h"

#include <cmath>

#include "platform/base/Clock.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

// Measures time as a stored total plus, while running, the distance from startedAt_ to the clock's
// current reading. Stop folds that open interval into accumulated_, and reading the elapsed time
// changes nothing. RegisterStopwatch exposes the class to the reflection registry.
Stopwatch Stopwatch::StartNew() {
    Stopwatch watch;
    watch.Start();
    return watch;
}

void Stopwatch::Start() {
    // Starting a running watch must not move startedAt_, or the time since the first Start would
    // be lost.
    if (running_) return;
    startedAt_ = Clock::Current().RealSeconds();
    running_ = true;
}

void Stopwatch::Stop() {
    if (!running_) return;
    accumulated_ += Clock::Current().RealSeconds() - startedAt_;
    running_ = false;
}

void Stopwatch::Reset() {
    accumulated_ = 0.0;
    running_ = false;
}

void Stopwatch::Restart() {
    Reset();
    Start();
}

double Stopwatch::ElapsedSeconds() const {
    return accumulated_ + (running_ ? Clock::Current().RealSeconds() - startedAt_ : 0.0);
}

int64_t Stopwatch::ElapsedMilliseconds() const {
    // The small addition keeps rounding noise from costing a millisecond: 11.9999999 becomes
    // 12.0000009 and floors to 12, while 11.9 still gives 11.
    return static_cast<int64_t>(std::floor(ElapsedSeconds() * 1000.0 + 1e-6));
}

std::string Stopwatch::ToString() const {
    return "Stopwatch " + std::to_string(ElapsedMilliseconds()) + " ms (" +
           (running_ ? "running" : "stopped") + ")";
}

void RegisterStopwatch() {
    Reflect::Class<Stopwatch>("Stopwatch")
        .Constructor<>()
        .StaticMethod("StartNew", &Stopwatch::StartNew)
        .Method("Start", &Stopwatch::Start)
        .Method("Stop", &Stopwatch::Stop)
        .Method("Reset", &Stopwatch::Reset)
        .Method("Restart", &Stopwatch::Restart)
        .Property("IsRunning", &Stopwatch::IsRunning)
        .Property("ElapsedMilliseconds", &Stopwatch::ElapsedMilliseconds)
        .Method("ToString", &Stopwatch::ToString);
}

}  // namespace slg::platform
