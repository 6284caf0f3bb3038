// PassTimer: a one-shot pause on the main thread. The task runs on the first frame at which the given
// real time has passed; until then the timer only re-checks the clock once per frame through the
// main-thread queue, so the frame is never blocked.
#pragma once

#include <functional>

namespace slg {

class PassTimer {
  public:
    static void After(double seconds, std::function<void()> task);
};

}  // namespace slg
