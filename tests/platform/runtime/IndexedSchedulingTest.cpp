// Timed calls at scale: due order by time then scheduling, cancellation inside a pass, calls made
// during a pass, one firing a frame per repeating call, and the bookkeeping under churn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/InvokeScheduler.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/TestClassRegistration.h"

using namespace slg::platform;

namespace {

// Checks the order and number of timed calls when many are pending at once. Timer's methods are
// registered by name, and A, B and Spawn append to one shared list, so the order across several
// timers can be compared; Count only raises a counter on its own object, for the tests about
// numbers of firings. Each Step is one frame, and with it one pass over the calls that are due.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Timer : public MonoBehaviour {
  public:
    std::string label;
    Timer* victim = nullptr;  // cancelled by A
    int count = 0;
    // Logs before it cancels, so the list shows that the pass reached A even when the victim's
    // calls vanish.
    void A() {
        Calls().push_back(label + ".A");
        if (victim) victim->CancelInvoke();
    }
    void B() { Calls().push_back(label + ".B"); }
    void Spawn() {
        Calls().push_back(label + ".Spawn");
        Invoke("B", 0.0f);  // waits for a later frame
    }
    void Count() { ++count; }
};

const slg::test::TestClassRegistration registerTimer([] {
    Reflect::Class<Timer>("IndexedTimer")
        .Base<MonoBehaviour>()
        .Method("A", &Timer::A)
        .Method("B", &Timer::B)
        .Method("Spawn", &Timer::Spawn)
        .Method("Count", &Timer::Count);
});

class IndexedSchedulingTest : public slg::test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The list is static and outlives a test, so entries left by one would fail the next.
        Calls().clear();
    }
    static Timer* Make(const std::string& label) {
        auto* t = SceneObject::Create(label)->AddComponent<Timer>();
        t->label = label;
        return t;
    }
};

TEST_F(IndexedSchedulingTest, DueCallsRunByDueTimeThenBySchedulingOrder) {
    Timer* x = Make("x");
    Timer* y = Make("y");
    y->Invoke("B", 0.05f);
    x->Invoke("B", 0.05f);
    x->Invoke("A", 0.02f);
    y->Invoke("A", 0.08f);
    // All four calls fall due within this one frame. The two at 0.05 tie, and y.B comes first
    // because it was scheduled first.
    Step(0.1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"x.A", "y.B", "x.B", "y.A"}));
}

TEST_F(IndexedSchedulingTest, ACallCancelledEarlierInThePassNeverRuns) {
    Timer* x = Make("x");
    Timer* y = Make("y");
    x->victim = y;
    x->Invoke("A", 0.01f);
    y->Invoke("B", 0.02f);
    y->InvokeRepeating("B", 0.03f, 0.01f);
    // At 0.1 all of y's calls are already due, yet x.A at 0.01 runs first and removes them, the
    // repeating one included.
    Step(0.1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"x.A"}));
    EXPECT_FALSE(y->IsInvoking());
    EXPECT_EQ(InvokeScheduler::Count(), 0u);
}

TEST_F(IndexedSchedulingTest, CallsMadeDuringAPassWaitForTheNextFrame) {
    Timer* x = Make("x");
    // B is due at once when Spawn schedules it. If the same pass took it, a method that
    // rescheduled itself with no delay would never let the frame end.
    x->Invoke("Spawn", 0.0f);
    Step(0.02);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"x.Spawn"}));
    Step(0.02);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"x.Spawn", "x.B"}));
}

TEST_F(IndexedSchedulingTest, RepeatingCallsFireOnceAFrameWithoutDrift) {
    Timer* x = Make("x");
    x->InvokeRepeating("Count", 0.0f, 0.02f);
    Step(0.1);  // five periods due: one firing
    EXPECT_EQ(x->count, 1);
    for (int i = 0; i < 10; ++i) Step(0.1);
    EXPECT_EQ(x->count, 11);
    // Frames shorter than the period: one firing per period, on the period's grid.
    Timer* y = Make("y");
    y->InvokeRepeating("Count", 0.0f, 0.05f);
    for (int i = 0; i < 100; ++i) Step(0.01);
    // Firings are due at 0, 0.05 and so on up to 1.0, which makes 21. Counting each period from
    // the frame that fired would give 0.01, 0.06 up to 0.96, only 20.
    EXPECT_EQ(y->count, 21);
}

TEST_F(IndexedSchedulingTest, ThousandsOfTimersAndChurnKeepTheBookkeepingExact) {
    std::vector<Timer*> timers;
    for (int i = 0; i < 5000; ++i) {
        timers.push_back(Make("t"));
        timers.back()->InvokeRepeating("Count", 0.0f, 0.02f);
    }
    EXPECT_EQ(InvokeScheduler::Count(), 5000u);
    for (int frame = 0; frame < 50; ++frame) {
        // A tenth of them restart each frame (what badges do when a new animation starts).
        for (int i = frame % 10; i < 5000; i += 10) {
            // Cancelling first keeps one entry per timer; a second repeating call would otherwise
            // add to the first and push the count past 5000.
            timers[static_cast<size_t>(i)]->CancelInvoke("Count");
            timers[static_cast<size_t>(i)]->InvokeRepeating("Count", 0.0f, 0.02f);
        }
        Step(0.02);
    }
    EXPECT_EQ(InvokeScheduler::Count(), 5000u);
    // A restarted call has no delay and is due in that same frame's step, so a restart neither
    // loses nor doubles a firing.
    for (const Timer* t : timers) EXPECT_EQ(t->count, 50);
    for (int i = 0; i < 2500; ++i) Object::Destroy(timers[static_cast<size_t>(i)]->gameObject());
    Step(0.02);
    Step(0.02);
    EXPECT_EQ(InvokeScheduler::Count(), 2500u);  // calls end with their component
    EXPECT_TRUE(timers[4999]->IsInvoking("Count"));
    EXPECT_FALSE(timers[4999]->IsInvoking("A"));
}

}  // namespace
