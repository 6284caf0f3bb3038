// Life callbacks: order across a frame, activation, enabling, destruction at the end of the frame,
// Refs reading as none afterwards, and faults in one component not stopping the others.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/TestClassRegistration.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace slg::platform;

namespace {
// Records life callbacks as "label.callback" strings in one static list, which tests compare with
// the expected order after stepping frames by hand. The list outlives each test, so the fixture
// clears it during SetUp. Recorder writes the entries from its overrides and from a coroutine
// begun in Start, while an engine hook can add its own between them. Other tests watch Refs, the
// captured log or a count of destructor calls, since destruction normally waits for the end of the
// frame.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

class Recorder : public MonoBehaviour {
public:
    std::string label = "r";
    bool throwInUpdate = false;

protected:
    void Note(const char* what) { Events().push_back(label + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        // The coroutine waits one frame first, so "Coroutine" appears in the frame after Start,
        // between the Update and LateUpdate entries, and "EndOfFrame" closes that same frame.
        StartCoroutine(AfterUpdateThenEnd());
    }
    void Update() override {
        Note("Update");
        // The note is written before the throw, so a failing Update still leaves its entry.
        if (throwInUpdate) throw std::runtime_error("update failed");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    Coroutine AfterUpdateThenEnd() {
        co_await WaitForNextFrame{};
        Note("Coroutine");
        co_await WaitForEndOfFrame{};
        Note("EndOfFrame");
    }
};

const slg::test::TestClassRegistration registerRecorder([] {
    // The registered name, not the C++ class name, is what the stack trace check looks for.
    Reflect::Class<Recorder>("LifecycleRecorder").Base<MonoBehaviour>().Field("label", &Recorder::label);
});

class LifecycleTest : public slg::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Events().clear();
    }
    // On an active object Awake and OnEnable have already run under the default label when
    // AddComponent returns. Clearing the list drops those entries, so callers see only what
    // happens afterwards.
    Recorder* Make(const std::string& label, SceneObject* object = nullptr) {
        if (!object) object = SceneObject::Create(label);
        auto* r = object->AddComponent<Recorder>();
        r->label = label;
        Events().clear();
        return r;
    }
};

using Strings = std::vector<std::string>;
}  // namespace

TEST_F(LifecycleTest, CallbackOrderAcrossFrames) {
    Events().clear();
    SceneObject* object = SceneObject::Create("a");
    object->AddComponent<Recorder>()->label = "a";
    // Awake and OnEnable run inside AddComponent, under the default label.
    EXPECT_EQ(Events(), (Strings{"r.Awake", "r.OnEnable"}));
    Events().clear();
    int hook = Engine::AddAfterUpdateHook([] { Events().push_back("hook"); });

    Step();
    EXPECT_EQ(Events(), (Strings{"a.Start", "a.Update", "a.LateUpdate", "hook"}));
    Events().clear();
    Step();
    EXPECT_EQ(Events(), (Strings{"a.Update", "a.Coroutine", "a.LateUpdate", "hook", "a.EndOfFrame"}));
    Events().clear();

    Object::Destroy(object);
    EXPECT_TRUE(Events().empty());  // nothing happens until the end of the frame
    Step();
    // An object marked for destruction still gets its Update and LateUpdate in that frame;
    // OnDisable and OnDestroy come after the hook.
    EXPECT_EQ(Events(), (Strings{"a.Update", "a.LateUpdate", "hook", "a.OnDisable", "a.OnDestroy"}));
    Engine::RemoveAfterUpdateHook(hook);
}

TEST_F(LifecycleTest, StartComesBeforeTheFirstUpdateOfComponentsAddedLater) {
    Recorder* a = Make("a");
    Step();
    Events().clear();
    Make("b", a->gameObject());
    Step();
    // The callbacks run phase by phase across components: b's Start, both Updates, the coroutine
    // of a, then both LateUpdates. The coroutine of b has only just begun, so it adds nothing in
    // this frame.
    EXPECT_EQ(Events(), (Strings{"b.Start", "a.Update", "b.Update", "a.Coroutine", "a.LateUpdate", "b.LateUpdate",
                                 "a.EndOfFrame"}));
}

TEST_F(LifecycleTest, ActivationWakesChildrenAndDisablingStopsCallbacks) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("child");
    child->transform()->SetParent(parent->transform());
    Recorder* r = Make("c", child);
    Events().clear();
    Step();
    EXPECT_TRUE(Events().empty()) << "nothing runs under an inactive parent, not even Awake";

    parent->SetActive(true);
    // Waking happens inside SetActive, with no Step needed. The label was set while the object
    // slept, so even Awake is recorded as "c".
    EXPECT_EQ(Events(), (Strings{"c.Awake", "c.OnEnable"}));
    Events().clear();

    r->SetEnabled(false);
    EXPECT_EQ(Events(), (Strings{"c.OnDisable"}));
    Events().clear();
    Step();
    EXPECT_TRUE(Events().empty());
    r->SetEnabled(true);
    Step();
    // The component was disabled before its first frame, so Start was still owed and runs in the
    // first Step after enabling.
    EXPECT_EQ(Events(), (Strings{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
    Events().clear();

    parent->SetActive(false);
    EXPECT_EQ(Events(), (Strings{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // Only the parent was switched off, so the child's own flag stays true while its state in the
    // hierarchy is false.
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(LifecycleTest, RefReadsAsNoneOnceDestroyed) {
    SceneObject* object = SceneObject::Create("doomed");
    SceneObject* child = SceneObject::Create("child");
    child->transform()->SetParent(object->transform());
    Recorder* r = Make("r", child);
    Ref<SceneObject> objectRef(object);
    Ref<Recorder> componentRef(r);
    Ref<Transform> transformRef(child->transform());
    // A Ref converted to a base type must follow the same object and go empty along with the
    // original.
    Ref<Component> copied = componentRef;

    Object::Destroy(object);
    EXPECT_TRUE(objectRef) << "alive until the end of the frame";
    EXPECT_TRUE(object->IsDestroyRequested());
    Step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(transformRef);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(componentRef == nullptr);
    EXPECT_FALSE(componentRef.empty()) << "it did name an object once";

    // A new object reusing the slot must not revive the old Refs.
    SceneObject* fresh = SceneObject::Create("fresh");
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(Ref<SceneObject>(fresh).get(), fresh);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    Recorder* r = Make("r");
    SceneObject* object = r->gameObject();
    Object::Destroy(r);
    Step();
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Events(), (Strings{"r.Start", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    // An object cannot lose its Transform: the request is logged and refused, even in the
    // immediate form.
    Object::DestroyImmediate(object->transform());
    EXPECT_TRUE(log_->Contains("Can't destroy Transform"));
    EXPECT_NE(object->transform(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    Recorder* r = Make("r");
    Ref<SceneObject> ref(r->gameObject());
    Object::Destroy(r->gameObject(), 0.25f);
    // Two steps reach 0.2, short of the 0.25 delay; the third reaches 0.3 and the object goes.
    Step(0.1);
    Step(0.1);
    EXPECT_TRUE(ref);
    Step(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ExceptionInOneComponentIsLoggedAndOthersRun) {
    Recorder* bad = Make("bad");
    bad->throwInUpdate = true;
    Make("good");
    Step();
    // The failing component was created first, so an exception that ended the update loop would
    // have kept "good" from running.
    EXPECT_NE(std::find(Events().begin(), Events().end(), "good.Update"), Events().end());
    auto exceptions = log_->Messages(LogType::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0], "update failed");
    EXPECT_NE(log_->entries().back().stackTrace.find("LifecycleRecorder.Update"), std::string::npos);
}

TEST_F(LifecycleTest, ApplicationEventsFanOutToActiveComponents) {
    Make("a");
    Recorder* off = Make("off");
    off->SetEnabled(false);
    Events().clear();
    Engine::SetApplicationPaused(true);
    Engine::SetApplicationPaused(false);
    Engine::NotifyApplicationQuit();
    Engine::NotifyApplicationQuit();  // once only
    EXPECT_EQ(Events(), (Strings{"a.Pause", "a.Resume", "a.Quit"}));
}

namespace {
// Counts its destructor calls in an integer owned by the test, which must therefore outlive the
// object.
class Texture : public Object {
public:
    explicit Texture(int* freed) : Object("texture"), freed_(freed) {}
    ~Texture() override { ++*freed_; }

private:
    int* freed_;
};
}  // namespace

TEST_F(LifecycleTest, AdoptedObjectsAreFreedByDestroyAndAtShutdown) {
    int freed = 0;
    Texture* a = Object::MakeOwned<Texture>(&freed);
    Ref<Texture> b(Object::MakeOwned<Texture>(&freed));
    Ref<Texture> refA(a);
    Object::Destroy(a);
    EXPECT_TRUE(refA);
    Step();
    EXPECT_FALSE(refA);
    EXPECT_EQ(freed, 1);
    // Declared after the counter, so it is destroyed first and its destructor still finds the
    // counter alive.
    Texture unowned(&freed);
    // The engine refuses to free an object it did not create through MakeOwned; deleting this one
    // would free stack memory.
    Object::DestroyImmediate(&unowned);
    EXPECT_TRUE(log_->Contains("not owned by the engine"));
    Engine::Shutdown();
    EXPECT_FALSE(b);
    // The two are a, freed by Destroy, and b, freed by Shutdown. The stack object adds its own
    // count only when the test body ends.
    EXPECT_EQ(freed, 2);
}
