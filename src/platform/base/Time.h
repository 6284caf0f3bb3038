// Time: frame timing, all derived from Clock::Current() once per frame (realtimeSinceStartup reads the
// clock live). deltaTime is the real frame length capped at maximumDeltaTime and scaled by timeScale;
// the unscaled values are the real ones. The engine advances it at the start of each frame.
#pragma once

#include <cstdint>

namespace slg::platform {

class Time {
public:
    // Waits and timed calls count as due this much early: delays arrive as floats, and 0.2f is a hair
    // above the 0.2 that two 0.1 s frames add up to.
    static constexpr double kDueTolerance = 1e-6;

    static float deltaTime() { return static_cast<float>(State().deltaTime); }
    static float unscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }
    static float timeScale() { return static_cast<float>(State().timeScale); }
    // Throws std::invalid_argument for negative or non-finite scales.
    static void SetTimeScale(float scale);
    // Scaled seconds since start-up, as of the start of this frame.
    static float time() { return static_cast<float>(State().time); }
    static double timeAsDouble() { return State().time; }
    static float unscaledTime() { return static_cast<float>(State().unscaledTime); }
    static double unscaledTimeAsDouble() { return State().unscaledTime; }
    // Real seconds since start-up, read now.
    static float realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
    static double realtimeSinceStartupAsDouble();
    // Frames begun since start-up (1 during the first frame).
    static int frameCount() { return State().frameCount; }
    // Scaled seconds since the last scene load finished.
    static float timeSinceLevelLoad() { return static_cast<float>(State().time - State().levelLoadTime); }
    static float maximumDeltaTime() { return static_cast<float>(State().maximumDeltaTime); }
    static void SetMaximumDeltaTime(float seconds);

    // --- engine side ---
    // Reads the clock and advances every value by one frame.
    static void BeginFrame();
    static void ResetLevelLoad() { State().levelLoadTime = State().time; }
    // Start-up state with the clock's current reading as time zero.
    static void Reset();

private:
    struct Values {
        double deltaTime = 0.0;
        double unscaledDeltaTime = 0.0;
        double timeScale = 1.0;
        double time = 0.0;
        double unscaledTime = 0.0;
        double levelLoadTime = 0.0;
        double maximumDeltaTime = 1.0 / 3.0;
        double startReal = 0.0;
        double lastFrameReal = 0.0;
        int frameCount = 0;
        bool started = false;
    };
    static Values& State();
};

}  // namespace slg::platform
