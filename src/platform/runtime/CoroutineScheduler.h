// CoroutineScheduler: owns every running coroutine frame and resumes each in the frame phase its
// wait belongs to. A coroutine suspended during a phase is not resumed by that same phase, so
// "next frame" always means a later frame. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/runtime/Coroutine.h"
#include "platform/runtime/FramePhase.h"
#include "platform/core/Ref.h"

namespace slg::platform {

class MonoBehaviour;

class CoroutineScheduler {
public:
    // Runs the coroutine to its first wait and keeps it if it has not ended.
    static CoroutineHandle Start(MonoBehaviour* owner, Coroutine routine, std::string name);
    static void Stop(CoroutineHandle handle);
    static void Stop(const MonoBehaviour* owner, std::string_view name);
    static void StopAll(const MonoBehaviour* owner);
    static bool IsRunning(CoroutineHandle handle);
    static size_t Count(const MonoBehaviour* owner = nullptr);

    // Resumes every coroutine whose wait is over in this phase (AfterUpdate or EndOfFrame).
    static void ResumePhase(FramePhase phase);
    // The phase the frame loop is in (set by the engine).
    static void SetPhase(FramePhase phase);
    static FramePhase Phase();
    // Destroys every coroutine frame (shutdown, tests).
    static void Clear();

private:
    struct Entry {
        Ref<MonoBehaviour> owner;
        std::string name;
        Coroutine::Handle handle;
        int suspendFrame = 0;
        FramePhase suspendPhase = FramePhase::Idle;
        double until = 0.0;
        bool running = false;
        bool stopRequested = false;
    };
    static std::map<uint64_t, Entry>& Entries();
    static bool IsDue(const Entry& entry, FramePhase phase);
    // Resumes once; returns false when the entry has ended and was removed.
    static bool Resume(uint64_t id);
    static void Finish(uint64_t id);
};

}  // namespace slg::platform
