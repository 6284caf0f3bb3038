// FramePhase: where the frame loop is, in order. Between frames the loop is Idle.
#pragma once

namespace slg::platform {

enum class FramePhase {
    Begin = 0,        // main-thread queue, time, input
    Update = 1,       // Start for new components, then Update
    AfterUpdate = 2,  // resumed coroutines, then due timed calls
    LateUpdate = 3,
    AfterHooks = 4,  // after-all-updates hooks
    EndOfFrame = 5,  // end-of-frame coroutines
    Cleanup = 6,     // deferred destruction, pending scene load
    Idle = 7,
};

}  // namespace slg::platform
