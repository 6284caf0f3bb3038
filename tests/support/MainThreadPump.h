// MainThreadPump: what the frame loop does for network callbacks (drain the main-thread queue), in a
// loop with a real-time limit, for tests that wait on the network.
#pragma once

#include <chrono>
#include <functional>

namespace slg::test {

// Drains until `done()` holds or `limit` has passed; returns done().
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Drains for `duration`, to see that nothing more arrives.
void PumpFor(std::chrono::milliseconds duration);

}  // namespace slg::test
