// FrameRunner: lets a script that runs outside the frame loop (slg-player --lua) run frames itself,
// so it can wait for timers, tweens, worker results and network answers and then go on. Each frame
// is Engine::RunFrame, paced to the application's target frame rate on the real clock; under a
// ManualClock (tests) time is stepped by one frame's length instead of waiting.
#pragma once

#include <functional>

namespace slg::platform {

class FrameRunner {
  public:
    // The frame length when no target frame rate is set (30 frames per second).
    static constexpr double kDefaultFrameSeconds = 1.0 / 30.0;
    // RunUntil without a limit gives up after this many frames (ten minutes at 30 frames a second).
    static constexpr int kDefaultFrameLimit = 18000;

    // Runs `count` frames (none for 0 or less); stops early when the application quits. Gives the
    // number of frames run.
    static int RunFrames(int count);
    // Runs frames until `condition` holds (checked before each frame, so a condition that already
    // holds runs none) or `maxFrames` frames ran. Gives whether the condition held.
    static bool RunUntil(const std::function<bool()>& condition, int maxFrames = kDefaultFrameLimit);
    // Frames run through this class since start-up.
    static long framesRun();

  private:
    static bool RunOne();
};

void RegisterFrameRunner();

}  // namespace slg::platform
