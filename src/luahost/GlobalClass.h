// GlobalClass: the process-wide holder of the frame-rate counter the scripts set (reached through
// Singleton<GlobalClass>, and from scripts as GlobalClass.Instance).
#pragma once

#include <functional>

#include "luahost/FrameRateCounter.h"
#include "platform/core/Ref.h"

namespace slg {

class GlobalClass {
  public:
    platform::Ref<FrameRateCounter> fps;

    // Stores the callback in the counter; does nothing while no (live) counter is set.
    void SetReturnFunc(std::function<void()> func);
};

}  // namespace slg
