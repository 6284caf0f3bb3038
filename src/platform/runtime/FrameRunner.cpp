// FrameRunner: paced frames on demand.
#include "platform/runtime/FrameRunner.h"

#include <chrono>
#include <thread>

#include "platform/base/Application.h"
#include "platform/base/Clock.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Engine.h"

namespace slg::platform {

namespace {

// Runs engine frames on request and keeps a process-wide count of them. `RunFrames` and `RunUntil`
// both go through `RunOne`, which picks between stepping a `ManualClock` and sleeping on a real
// one. Both loops end early when `RunOne` reports that the application is quitting.
long& Frames() {
    static long frames = 0;
    return frames;
}

double FrameSeconds() {
    const int rate = Application::targetFrameRate();
    return rate > 0 ? 1.0 / rate : FrameRunner::kDefaultFrameSeconds;
}

}  // namespace

bool FrameRunner::RunOne() {
    // Counted before the frame runs, so a frame that ends in an exception is included.
    ++Frames();
    if (auto* manual = dynamic_cast<ManualClock*>(&Clock::Current())) {
        manual->Advance(FrameSeconds());
        return Engine::RunFrame();
    }
    const double start = Clock::Current().RealSeconds();
    const bool running = Engine::RunFrame();
    // Only the rest of the frame is slept: at a target rate of 50 the length is 0.020 s, so a
    // frame that took 0.015 s leaves 0.005 s. An overrun leaves a negative value and no sleep, and
    // without a target rate there is no wait at all.
    const double left = FrameSeconds() - (Clock::Current().RealSeconds() - start);
    if (running && left > 0.0 && Application::targetFrameRate() > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
    return running;
}

int FrameRunner::RunFrames(int count) {
    int done = 0;
    while (done < count) {
        // The frame in which the application quits is counted too: with `count` 5 and a quit in
        // the third frame the result is 3.
        ++done;
        if (!RunOne()) break;
    }
    return done;
}

bool FrameRunner::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int frame = 0;; ++frame) {
        if (condition && condition()) return true;
        // The condition is asked again here, so one that became true during the quitting frame
        // still gives true. An empty condition runs up to the limit and gives false.
        if (frame >= maxFrames || !RunOne()) return condition && condition();
    }
}

long FrameRunner::framesRun() {
    return Frames();
}

// `RunUntil` is registered twice because a default argument is not part of a C++ function's type;
// the second form supplies the default limit.
void RegisterFrameRunner() {
    Reflect::Class<FrameRunner>("FrameRunner")
        .StaticMethod("RunFrames", &FrameRunner::RunFrames)
        .StaticMethod("RunUntil", [](const std::function<bool()>& condition,
                                     int maxFrames) { return FrameRunner::RunUntil(condition, maxFrames); })
        .StaticMethod("RunUntil",
                      [](const std::function<bool()>& condition) { return FrameRunner::RunUntil(condition); })
        .StaticProperty("framesRun", &FrameRunner::framesRun);
}

}  // namespace slg::platform
