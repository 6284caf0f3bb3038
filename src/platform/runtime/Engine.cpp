// Engine: the frame order and application-wide fan-outs.
#include "platform/runtime/Engine.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/base/Application.h"
#include "platform/base/Clock.h"
#include "platform/runtime/CoroutineScheduler.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/InvokeScheduler.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/base/Time.h"
#include "platform/scene/Component.h"
#include "platform/scene/DestroyQueue.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneManager.h"

namespace slg::platform {

namespace {
// Drives one frame as a fixed sequence of phases and owns the state that outlives a frame: current
// phase, hooks, pause, focus and quit flags. `RunFrame` moves through the phases in order, handing
// each to a scheduler, a queue or a pass over `Lifecycle::FrameComponents()`. Those passes
// tolerate a list that changes under them, because callbacks can create and destroy components.
// Pause, focus and quit notices use the same pass outside the normal update order. `Shutdown` and
// `ResetForTests` tear this down in an order that lets destruction callbacks still run.
struct EngineState {
    FramePhase phase = FramePhase::Idle;
    std::vector<std::pair<int, std::function<void()>>> hooks;
    int nextHookId = 1;
    bool paused = false;
    bool focused = true;
    bool quitSent = false;
};

EngineState& State() {
    static EngineState state;
    return state;
}

std::vector<std::function<void()>>& UpdateSystems() {
    static std::vector<std::function<void()>> systems;
    return systems;
}

void RunUpdateSystems() {
    auto& systems = UpdateSystems();
    for (size_t i = 0; i < systems.size(); ++i) {
        try {
            systems[i]();
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "update system");
        }
    }
}

// Phase changes go through here so that `phase()` and the coroutine scheduler agree on where the
// frame is.
void EnterPhase(FramePhase phase) {
    State().phase = phase;
    CoroutineScheduler::SetPhase(phase);
}

// Start runs for components made during other Starts in the same pass, so the list is read by index
// as it grows.
void StartPass() {
    const auto& list = Lifecycle::FrameComponents();
    for (size_t i = 0; i < list.size(); ++i) {
        // The reference is copied out of the list, since `CallStart` may grow the list and move
        // its elements.
        Ref<Component> ref = list[i];
        if (Component* c = ref.get(); c && Lifecycle::NeedsStart(c)) Lifecycle::CallStart(c);
    }
}

template <typename F>
void ForEachComponent(F&& call) {
    const auto& list = Lifecycle::FrameComponents();
    size_t count = list.size();  // components added during the pass wait for the next frame
    // The live size is tested as well as the starting count, so a list that gets shorter during
    // the pass is not read past its end.
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        Ref<Component> ref = list[i];
        if (Component* c = ref.get()) call(c);
    }
}

void RunHooks() {
    auto hooks = State().hooks;  // hooks may add or remove hooks
    for (auto& [id, hook] : hooks) {
        // Calling an empty `std::function` would throw, so an empty hook is passed over without a
        // log entry.
        if (!hook) continue;
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "after-update hook");
        }
    }
}
}  // namespace

FramePhase Engine::phase() { return State().phase; }

bool Engine::RunFrame() {
    EnterPhase(FramePhase::Begin);
    // Draining comes before the time and input steps, so results handed over by workers are in
    // place before this frame's component code runs. The handler rethrows because an
    // `exception_ptr` can only be inspected by catching it.
    MainThreadQueue::Main().Drain([](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "main-thread task");
        } catch (...) {
            Log::Exception("unknown exception", "main-thread task");
        }
    });
    // Time goes first because input stamps the touches with the new `deltaTime`.
    Time::BeginFrame();
    Input::BeginFrame(Time::deltaTime());

    EnterPhase(FramePhase::Update);
    // The Update pass counts the list after this returns, so a component created in a Start still
    // gets its Update in this frame. One created in an Update gets both next frame.
    StartPass();
    ForEachComponent([](Component* c) { Lifecycle::CallUpdate(c); });
    RunUpdateSystems();

    EnterPhase(FramePhase::AfterUpdate);
    CoroutineScheduler::ResumePhase(FramePhase::AfterUpdate);
    InvokeScheduler::RunDue(Time::timeAsDouble());

    EnterPhase(FramePhase::LateUpdate);
    ForEachComponent([](Component* c) { Lifecycle::CallLateUpdate(c); });

    EnterPhase(FramePhase::AfterHooks);
    RunHooks();

    EnterPhase(FramePhase::EndOfFrame);
    CoroutineScheduler::ResumePhase(FramePhase::EndOfFrame);

    EnterPhase(FramePhase::Cleanup);
    // Destruction precedes compaction, so entries whose component has just gone can be dropped.
    // The scene load comes last, when no pass is walking the list.
    DestroyQueue::Flush(Time::timeAsDouble());
    Lifecycle::CompactFrameComponents();
    try {
        SceneManager::ApplyPendingLoad();
    } catch (...) {
        // Without this a failed load would leave the phase at Cleanup after the frame has ended.
        EnterPhase(FramePhase::Idle);
        throw;
    }
    if (Application::IsQuitting()) NotifyApplicationQuit();
    EnterPhase(FramePhase::Idle);
    return !Application::IsQuitting();
}

bool Engine::StepFrame(double seconds) {
    auto* manual = dynamic_cast<ManualClock*>(&Clock::Current());
    if (!manual) throw std::logic_error("Engine::StepFrame needs a ManualClock installed with Clock::Install");
    manual->Advance(seconds);
    return RunFrame();
}

// The result of each step is ignored, so all `count` frames run even when the application starts
// quitting midway.
void Engine::StepFrames(int count, double secondsEach) {
    for (int i = 0; i < count; ++i) StepFrame(secondsEach);
}

void Engine::AddUpdateSystem(std::function<void()> system) { UpdateSystems().push_back(std::move(system)); }

int Engine::AddAfterUpdateHook(std::function<void()> hook) {
    auto& s = State();
    // Ids count up from 1 and are not reused until `ResetForTests` restarts the numbering.
    int id = s.nextHookId++;
    s.hooks.emplace_back(id, std::move(hook));
    return id;
}

void Engine::RemoveAfterUpdateHook(int id) {
    std::erase_if(State().hooks, [id](const auto& entry) { return entry.first == id; });
}

void Engine::SetApplicationPaused(bool paused) {
    // The flag changes before the fan-out, so a callback that asks `isPaused()` already sees the
    // new value.
    State().paused = paused;
    ForEachComponent([paused](Component* c) { Lifecycle::CallApplicationPause(c, paused); });
}

void Engine::SetApplicationFocused(bool focused) {
    State().focused = focused;
    ForEachComponent([focused](Component* c) { Lifecycle::CallApplicationFocus(c, focused); });
}

bool Engine::isPaused() { return State().paused; }
bool Engine::isFocused() { return State().focused; }

void Engine::NotifyApplicationQuit() {
    if (State().quitSent) return;
    // Set before the fan-out, so a callback that leads back here does not send the notice twice.
    // It also makes the call in `Shutdown` do nothing after a frame has sent it.
    State().quitSent = true;
    ForEachComponent([](Component* c) { Lifecycle::CallApplicationQuit(c); });
}

void Engine::Shutdown() {
    // The quit notice needs living components, so it goes first. The schedulers are emptied after
    // the objects are destroyed, which also discards anything a destruction callback scheduled.
    NotifyApplicationQuit();
    DestroyQueue::Clear();
    SceneManager::Reset();
    Object::DestroyAllOwned();
    CoroutineScheduler::Clear();
    InvokeScheduler::Clear();
    Lifecycle::CompactFrameComponents();
}

void Engine::ResetForTests() {
    Shutdown();
    // Must follow `Shutdown`, which sets `quitSent`; resetting earlier would leave the next test
    // unable to send a quit notice.
    State() = EngineState{};
    SceneManager::ResetForTests();
    Input::Reset();
    Application::ResetForTests();
    MainThreadQueue::Main().Drain();
    Time::Reset();
}

}  // namespace slg::platform
