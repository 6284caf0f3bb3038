// Engine: the frame loop. One RunFrame() is, in order:
//   1. Begin       main-thread queue drained (network and worker completions), time advanced from
//                  the clock, input events of the last frame applied;
//   2. Update      Start for every component about to get its first Update, then Update, then the
//                  update systems (libraries stepped once per frame, such as the tweens);
//   3. AfterUpdate resumed coroutines, then due timed calls (Invoke / InvokeRepeating);
//   4. LateUpdate;
//   5. AfterHooks  the after-all-updates hooks, in registration order;
//   6. EndOfFrame  coroutines waiting for the end of the frame;
//   7. Cleanup     deferred destruction, then a pending scene load (its errors leave RunFrame).
// Callback exceptions are logged and the frame goes on. Everything runs on the main thread.
#pragma once

#include <functional>

#include "platform/runtime/FramePhase.h"

namespace slg::platform {

class Engine {
  public:
    // Runs one frame; returns false once the application is quitting (OnApplicationQuit has then
    // been sent).
    static bool RunFrame();
    // For tests: advances the installed ManualClock by `seconds`, then runs a frame. Throws
    // std::logic_error when the current clock is not a ManualClock.
    static bool StepFrame(double seconds);
    static void StepFrames(int count, double secondsEach);
    static FramePhase phase();

    // A library stepped once per frame right after the components' Update (the tweens register here
    // on first use). Systems belong to the process: ResetForTests keeps them.
    static void AddUpdateSystem(std::function<void()> system);

    static int AddAfterUpdateHook(std::function<void()> hook);
    static void RemoveAfterUpdateHook(int id);

    // Application state changes, fanned out to every enabled and active component.
    static void SetApplicationPaused(bool paused);
    static void SetApplicationFocused(bool focused);
    static bool isPaused();
    static bool isFocused();
    // Sends OnApplicationQuit once.
    static void NotifyApplicationQuit();

    // Quit fan-out, every object destroyed (with callbacks), schedulers emptied.
    static void Shutdown();
    // Shutdown plus fresh time, input, application facts and hooks: a clean slate for a test.
    static void ResetForTests();
};

}  // namespace slg::platform
