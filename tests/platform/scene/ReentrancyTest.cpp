// Changes made from inside callbacks: destroying oneself, deactivating during Awake, adding components
// during Start, stopping and destroying from inside coroutines and timed calls.
#include <gtest/gtest.h>

#include "support/TestClassRegistration.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/CoroutineScheduler.h"
#include "platform/runtime/InvokeScheduler.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

using namespace slg::platform;

namespace {
// Lets a component destroy, deactivate or extend its own object from inside a callback and checks
// that the frame loop survives it. A static mode picks the behaviour, and the two counters are
// shared by all instances. The test therefore resets the counters and sets the mode before it
// creates a component, then runs four frames and compares the totals.
int updates = 0;
int starts = 0;

class SelfDestructor : public MonoBehaviour {
public:
    enum class Mode { UpdateImmediate, CoroutineImmediate, InvokeImmediate, DeactivateInAwake, AddInStart };
    static Mode mode;
    // The owner is destroyed inside this call, so a caller must not touch its members afterwards.
    // In Update it is the last statement for that reason.
    void Boom() { Object::DestroyImmediate(gameObject()); }

protected:
    void Awake() override {
        if (mode == Mode::DeactivateInAwake) gameObject()->SetActive(false);
    }
    void Start() override {
        ++starts;
        if (mode == Mode::CoroutineImmediate) StartCoroutine(DieLater());
        if (mode == Mode::InvokeImmediate) {
            // Both timers fall due at 0.1 s. Whichever fires first destroys the owner, so the
            // other one and the later repeats have to be dropped with it.
            Invoke("Boom", 0.1f);
            InvokeRepeating("Boom", 0.1f, 0.1f);
        }
        // The size check ends the chain: the first Start sees one component and adds a second,
        // whose Start sees two and adds none. Without it, each new component would add another
        // within the same frame.
        if (mode == Mode::AddInStart && gameObject()->GetComponents<SelfDestructor>().size() < 2)
            gameObject()->AddComponent<SelfDestructor>();
    }
    void Update() override {
        ++updates;
        if (mode == Mode::UpdateImmediate) Boom();
    }
    Coroutine DieLater() {
        // The wait hands control back, so Boom runs while the scheduler is resuming this coroutine
        // and not inside Start.
        co_await WaitForNextFrame{};
        Boom();
        co_await WaitForNextFrame{};  // never resumed: the owner is gone
        ADD_FAILURE() << "resumed after the owner died";
    }
};
SelfDestructor::Mode SelfDestructor::mode = SelfDestructor::Mode::UpdateImmediate;

const slg::test::TestClassRegistration registerSelfDestructor([] {
    Reflect::Class<SelfDestructor>("SelfDestructor").Base<MonoBehaviour>().Method("Boom", &SelfDestructor::Boom);
});

class ReentrancyTest : public slg::test::EngineFixture,
                       public ::testing::WithParamInterface<SelfDestructor::Mode> {};
}  // namespace

TEST_P(ReentrancyTest, ObjectsDieCleanlyFromInsideTheirOwnCallbacks) {
    updates = 0;
    starts = 0;
    SelfDestructor::mode = GetParam();
    // Taken before a and b exist, so an equal count at the end means that both objects and their
    // components are gone.
    size_t before = Object::LiveCount();
    SceneObject* a = SceneObject::Create("a");
    a->AddComponent<SelfDestructor>();
    SceneObject::Create("b")->AddComponent<SelfDestructor>();
    for (int i = 0; i < 4; ++i) Step(0.1);
    switch (GetParam()) {
        case SelfDestructor::Mode::DeactivateInAwake:
            EXPECT_EQ(starts, 0);
            EXPECT_EQ(updates, 0);
            EXPECT_FALSE(a->activeSelf());
            break;
        case SelfDestructor::Mode::AddInStart:
            EXPECT_EQ(starts, 4) << "components added in Start start in the same frame";
            // Two objects with two components each over four frames give 16. If the added
            // components began a frame late, the total would be 8 + 6 = 14.
            EXPECT_EQ(updates, 16);
            break;
        default:
            EXPECT_EQ(Object::LiveCount(), before) << "both objects are gone";
            EXPECT_EQ(CoroutineScheduler::Count(), 0u);
            EXPECT_FALSE(InvokeScheduler::IsInvoking(nullptr));
            break;
    }
    EXPECT_TRUE(log_->Messages(LogType::Exception).empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ReentrancyTest,
                         ::testing::Values(SelfDestructor::Mode::UpdateImmediate, SelfDestructor::Mode::CoroutineImmediate,
                                           SelfDestructor::Mode::InvokeImmediate, SelfDestructor::Mode::DeactivateInAwake,
                                           SelfDestructor::Mode::AddInStart));
