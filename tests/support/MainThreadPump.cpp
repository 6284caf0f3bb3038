// MainThreadPump: drain, check, nap.
#include "support/MainThreadPump.h"

#include <thread>

#include "platform/base/MainThreadQueue.h"

namespace slg::test {

// Drains the main-thread queue on the calling thread, sleeping a millisecond between rounds. The
// drain comes before the check, and the check before the deadline, so even a zero limit gets one
// drain and one check.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        platform::MainThreadQueue::Main().Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PumpFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        platform::MainThreadQueue::Main().Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Picks up what was queued during the last sleep.
    platform::MainThreadQueue::Main().Drain();
}

}  // namespace slg::test
