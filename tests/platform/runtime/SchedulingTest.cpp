// Time from the manual clock, timed calls by name, and coroutines with every kind of wait.
#include <gtest/gtest.h>

#include "support/TestClassRegistration.h"
#include "platform/reflect/Reflect.h"
#include "platform/base/Application.h"
#include "platform/runtime/CoroutineScheduler.h"
#include "platform/runtime/Engine.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/base/Time.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

using namespace slg::platform;

namespace {
// Steps the engine frame by frame on a manual clock and checks when timed calls and coroutines
// run. Ticker supplies both: plain methods registered for calls by name, and coroutines that wait
// in different ways and mostly log the scaled time or the frame number, so that a test can compare
// a whole history. Later tests cover the main thread queue, the after-update hooks and the quit
// sequence, where Quitter counts its notifications.
class Ticker : public MonoBehaviour {
public:
    std::vector<std::string> log;
    void Tick() { log.push_back("tick@" + Stamp()); }
    void Tock() { log.push_back("tock@" + Stamp()); }
    void Boom() { throw std::runtime_error("boom"); }
    // Registered, but it needs an argument, so Invoke must refuse it just as it refuses an unknown
    // name.
    int WithArgument(int x) { return x; }
    // Scaled time in whole milliseconds. Adding 0.5 before the cast rounds to the nearest, so a
    // float sum just under 0.3 still gives 300 and not 299.
    static std::string Stamp() { return std::to_string(static_cast<int>(Time::time() * 1000 + 0.5)); }

    // The first wait counts scaled seconds and the second real ones, while all stamps are in
    // scaled time.
    Coroutine Seconds(float s) {
        log.push_back("begin@" + Stamp());
        co_await WaitForSeconds{s};
        log.push_back("after@" + Stamp());
        co_await WaitForSecondsRealtime{s};
        log.push_back("real@" + Stamp());
    }
    Coroutine Frames() {
        for (int i = 0; i < 3; ++i) {
            log.push_back("frame" + std::to_string(Time::frameCount()));
            co_await WaitForNextFrame{};
        }
    }
    Coroutine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        log.push_back("eof" + std::to_string(Time::frameCount()));
        co_await WaitForEndOfFrame{};
        log.push_back("eof" + std::to_string(Time::frameCount()));
    }
    // The flag is read through the pointer at each check, so it must outlive the coroutine.
    Coroutine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until@" + std::to_string(Time::frameCount()));
    }
    Coroutine Outer(CoroutineHandle inner) {
        co_await inner;
        log.push_back("outer-after-inner@" + std::to_string(Time::frameCount()));
    }
    Coroutine Throws() {
        co_await WaitForNextFrame{};
        throw std::runtime_error("coroutine failed");
    }
    // Does not finish by itself, so it ends only when it is stopped or its owner goes; the counter
    // shows how often it ran.
    Coroutine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await WaitForNextFrame{};
        }
    }
};

// Timed calls find their method by these names. The coroutines are called directly and need no
// entry.
const slg::test::TestClassRegistration registerTicker([] {
    Reflect::Class<Ticker>("Ticker")
        .Base<MonoBehaviour>()
        .Method("Tick", &Ticker::Tick)
        .Method("Tock", &Ticker::Tock)
        .Method("Boom", &Ticker::Boom)
        .Method("WithArgument", &Ticker::WithArgument);
});

class SchedulingTest : public slg::test::EngineFixture {
protected:
    Ticker* Make() { return SceneObject::Create("ticker")->AddComponent<Ticker>(); }
    using Strings = std::vector<std::string>;
};
}  // namespace

TEST_F(SchedulingTest, TimeFollowsTheManualClock) {
    Step(0.1);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    Time::SetTimeScale(0.5f);
    Step(0.2);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.2f);
    // Scaled time is 0.1 + 0.2 * 0.5 = 0.2, while unscaled time is 0.1 + 0.2 = 0.3.
    EXPECT_NEAR(Time::time(), 0.2f, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.3f, 1e-6);
    Time::SetTimeScale(1.0f);
    Step(2.0);  // a long hitch is capped for scaled time
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
    // No frame follows, so only the live reading sees this: 0.1 + 0.2 + 2.0 + 0.05 = 2.35.
    clock_->Advance(0.05);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.35f, 1e-5) << "read live from the clock";
    EXPECT_THROW(Time::SetTimeScale(-1.0f), std::invalid_argument);
}

TEST_F(SchedulingTest, InvokeAndInvokeRepeatingOnScaledTime) {
    Ticker* t = Make();
    t->Invoke("Tick", 0.25f);
    t->InvokeRepeating("Tock", 0.2f, 0.3f);
    EXPECT_TRUE(t->IsInvoking("Tick"));
    for (int i = 0; i < 10; ++i) Step(0.1);
    // Due times are checked once per frame: the call lands on the first frame at or after them.
    EXPECT_EQ(t->log, (Strings{"tock@200", "tick@300", "tock@500", "tock@800"}));
    EXPECT_FALSE(t->IsInvoking("Tick"));
    EXPECT_TRUE(t->IsInvoking("Tock"));

    // The first repeating Tock is still pending, so two calls share the name when it is cancelled.
    t->InvokeRepeating("Tock", 0.0f, 1.0f);
    t->CancelInvoke("Tock");  // cancels every pending call of that name
    EXPECT_FALSE(t->IsInvoking());
    t->log.clear();
    Step(1.0);
    EXPECT_TRUE(t->log.empty());
    EXPECT_THROW(t->InvokeRepeating("Tock", 0, 0), std::invalid_argument);
}

TEST_F(SchedulingTest, TimedCallsEndWithTheComponentAndNotWhenDisabled) {
    Ticker* t = Make();
    t->InvokeRepeating("Tick", 0.1f, 0.1f);
    t->SetEnabled(false);
    Step(0.1);
    EXPECT_EQ(t->log.size(), 1u) << "a disabled component still gets its timed calls";
    // A Ref tests false once its object is destroyed, which the raw pointer cannot show.
    Ref<Ticker> ref(t);
    Object::Destroy(t->gameObject());
    Step(0.1);  // runs once more this frame, destroyed at its end
    EXPECT_FALSE(ref);
    Step(0.1);
    Step(0.1);
    SUCCEED() << "no call reached the destroyed component";
}

TEST_F(SchedulingTest, BadTimedCallsAreReported) {
    Ticker* t = Make();
    t->Invoke("Missing", 0.1f);
    t->Invoke("WithArgument", 0.1f);
    // Both errors appear at the Invoke call itself, before a frame has run, and nothing stays
    // scheduled.
    EXPECT_EQ(log_->Messages(LogType::Error).size(), 2u);
    EXPECT_TRUE(log_->Contains("Trying to Invoke method: Ticker.Missing couldn't be called."));
    EXPECT_FALSE(t->IsInvoking());
    // Boom is scheduled first and so runs first; Tick is logged only if the pass goes on after the
    // exception.
    t->Invoke("Boom", 0.0f);
    t->Invoke("Tick", 0.0f);
    Step(0.1);
    EXPECT_EQ(log_->Messages(LogType::Exception), (Strings{"boom"}));
    EXPECT_EQ(t->log.size(), 1u) << "the call after the failing one still ran";
}

TEST_F(SchedulingTest, CoroutineWaitsForScaledAndRealSeconds) {
    Ticker* t = Make();
    t->StartCoroutine(t->Seconds(0.5f));
    EXPECT_EQ(t->log, (Strings{"begin@0"})) << "runs to its first wait at once";
    Time::SetTimeScale(0.5f);
    // Ten frames of 0.05 make up the 0.5 scaled seconds of the first wait.
    for (int i = 0; i < 10; ++i) Step(0.1);  // 0.05 scaled per frame
    EXPECT_EQ(t->log, (Strings{"begin@0", "after@500"}));
    for (int i = 0; i < 5; ++i) Step(0.1);  // real seconds ignore the scale
    // Five frames of 0.1 complete 0.5 real seconds, yet scaled time moves only 0.25, from 500 to
    // 750.
    EXPECT_EQ(t->log, (Strings{"begin@0", "after@500", "real@750"}));
    EXPECT_EQ(CoroutineScheduler::Count(t), 0u);
}

TEST_F(SchedulingTest, NextFrameAndEndOfFrame) {
    Ticker* t = Make();
    t->StartCoroutine(t->Frames());
    t->StartCoroutine(t->EndOfFrame());
    Step();
    Step();
    Step();
    // frame0 is logged by StartCoroutine, before a frame has run. Within a frame the next-frame
    // waits resume before the end-of-frame ones, so frame1 precedes eof1. The third step lets
    // Frames leave its loop and logs nothing.
    EXPECT_EQ(t->log, (Strings{"frame0", "frame1", "eof1", "frame2", "eof2"}));
}

TEST_F(SchedulingTest, WaitUntilAndWaitingForAnotherCoroutine) {
    Ticker* t = Make();
    bool flag = false;
    CoroutineHandle inner = t->StartCoroutine(t->Until(&flag));
    t->StartCoroutine(t->Outer(inner));
    Step();
    Step();
    EXPECT_TRUE(t->log.empty());
    flag = true;
    Step();
    Step();
    // The condition holds in frame 3, the first step after the flag is set, and the coroutine
    // waiting on it resumes in that same frame.
    EXPECT_EQ(t->log, (Strings{"until@3", "outer-after-inner@3"}));
}

TEST_F(SchedulingTest, StoppingByHandleNameAndOwnerDeactivation) {
    Ticker* t = Make();
    int a = 0, b = 0, c = 0;
    CoroutineHandle ha = t->StartCoroutine(t->Forever(&a));
    // Two coroutines share this name, and stopping by name must end both.
    t->StartCoroutine("named", t->Forever(&b));
    t->StartCoroutine("named", t->Forever(&c));
    Step();
    // Each of the three ran once when started and once in the frame, 3 * 2 = 6. The same total
    // after the next step shows that none of them resumed.
    EXPECT_EQ(a + b + c, 6);
    t->StopCoroutine(ha);
    t->StopCoroutine("named");
    Step();
    EXPECT_EQ(a + b + c, 6);

    CoroutineHandle keep = t->StartCoroutine(t->Forever(&a));
    t->SetEnabled(false);
    Step();
    EXPECT_TRUE(CoroutineScheduler::IsRunning(keep)) << "disabling the component keeps its coroutines";
    t->SetEnabled(true);
    t->gameObject()->SetActive(false);
    EXPECT_FALSE(CoroutineScheduler::IsRunning(keep)) << "deactivating the object ends them";
    EXPECT_FALSE(t->StartCoroutine(t->Forever(&a))) << "nothing starts on an inactive object";
    EXPECT_TRUE(log_->Contains("is inactive"));

    t->gameObject()->SetActive(true);
    // Started again on the active object, so that destroying it has a running coroutine to end.
    t->StartCoroutine(t->Forever(&a));
    Object::DestroyImmediate(t->gameObject());
    EXPECT_EQ(CoroutineScheduler::Count(), 0u) << "ends with its component";
}

TEST_F(SchedulingTest, CoroutineExceptionIsLoggedAndEndsIt) {
    Ticker* t = Make();
    // The wait before the throw moves the exception out of StartCoroutine and into Step, where it
    // must be caught and logged.
    t->StartCoroutine(t->Throws());
    Step();
    EXPECT_EQ(log_->Messages(LogType::Exception), (Strings{"coroutine failed"}));
    EXPECT_EQ(CoroutineScheduler::Count(), 0u);
}

TEST_F(SchedulingTest, MainThreadQueueIsDrainedAtFrameStartAndHooksRunAfterLateUpdate) {
    std::vector<std::string> order;
    std::thread worker([&] { MainThreadQueue::Main().Post([&] { order.push_back("posted"); }); });
    // Joining before the step guarantees that the task is queued when the frame drains the queue.
    // The task itself runs on the main thread, so order needs no lock.
    worker.join();
    int id = Engine::AddAfterUpdateHook([&] { order.push_back("hook" + std::to_string(Time::frameCount())); });
    Step();
    // Removed between the two steps, so the second frame adds no "hook2".
    Engine::RemoveAfterUpdateHook(id);
    Step();
    EXPECT_EQ(order, (Strings{"posted", "hook1"}));
}

TEST_F(SchedulingTest, StepFrameNeedsAManualClock) {
    Clock::InstallReal();
    EXPECT_THROW(Engine::StepFrame(0.1), std::logic_error);
    // Puts the manual clock back, so that the real one does not stay installed after this test.
    Clock::Install(clock_);
}

namespace {
// Kept outside the component, because it is read after Shutdown has destroyed the Quitter.
int quitCalls = 0;

class Quitter : public MonoBehaviour {
protected:
    // Asks to quit during its first frame, so a single StepFrame has to finish that frame, send
    // the notice and return false.
    void Update() override { Application::Quit(3); }
    void OnApplicationQuit() override { ++quitCalls; }
};
}  // namespace

TEST_F(SchedulingTest, QuitEndsTheLoopAfterTheFrameAndSendsQuitOnce) {
    quitCalls = 0;
    Ref<Quitter> q(SceneObject::Create("quitter")->AddComponent<Quitter>());
    EXPECT_FALSE(Engine::StepFrame(0.1)) << "the frame reports that the application is quitting";
    EXPECT_EQ(quitCalls, 1);
    EXPECT_EQ(Application::ExitCode(), 3);
    // The frame above has already sent the notice, so Shutdown must not send it again.
    Engine::Shutdown();
    EXPECT_EQ(quitCalls, 1) << "sent once only";
    EXPECT_FALSE(q) << "shutdown destroys every object";
}

TEST_F(SchedulingTest, AFailingMainThreadTaskDoesNotDropTheOthers) {
    std::vector<std::string> ran;
    // The failing task is queued first, so the second runs only if the drain continues after an
    // exception.
    MainThreadQueue::Main().Post([] { throw std::runtime_error("completion failed"); });
    MainThreadQueue::Main().Post([&] { ran.push_back("second"); });
    Step();
    EXPECT_EQ(ran, (Strings{"second"}));
    EXPECT_EQ(log_->Messages(LogType::Exception), (Strings{"completion failed"}));
}
