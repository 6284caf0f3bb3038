// Time: per-frame advance from the process clock.
#include "platform/base/Time.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/base/Clock.h"

namespace slg::platform {

// Keeps one process-wide set of frame values, changed by BeginFrame and served by the getters. The
// first BeginFrame or realtime read calls Reset, which fixes time zero. There is no locking.
Time::Values& Time::State() {
    static Values values;
    return values;
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) throw std::invalid_argument("time scale must be a finite value >= 0");
    State().timeScale = scale;
}

void Time::SetMaximumDeltaTime(float seconds) {
    // Written as a negation so that NaN is rejected too.
    if (!(seconds > 0.0f)) throw std::invalid_argument("maximum delta time must be positive");
    State().maximumDeltaTime = seconds;
}

double Time::realtimeSinceStartupAsDouble() {
    auto& s = State();
    if (!s.started) Reset();
    return Clock::Current().RealSeconds() - s.startReal;
}

void Time::BeginFrame() {
    auto& s = State();
    if (!s.started) Reset();
    double now = Clock::Current().RealSeconds();
    // A clock that steps back counts as a zero-length frame.
    double real = std::max(0.0, now - s.lastFrameReal);
    s.lastFrameReal = now;
    s.unscaledDeltaTime = real;
    // The cap applies before the scale: a 0.5 s frame with cap 1/3 and scale 2 advances time by
    // about 0.667, unscaledTime by 0.5.
    s.deltaTime = std::min(real, s.maximumDeltaTime) * s.timeScale;
    s.unscaledTime += real;
    s.time += s.deltaTime;
    ++s.frameCount;
}

void Time::Reset() {
    auto& s = State();
    // Also returns the time scale and the cap to their defaults.
    s = Values{};
    s.startReal = Clock::Current().RealSeconds();
    s.lastFrameReal = s.startReal;
    s.started = true;
}

}  // namespace slg::platform
