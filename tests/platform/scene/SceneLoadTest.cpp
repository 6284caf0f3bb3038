// Scene loading by name: packaged files and registered sources, applied at the end of the frame,
// persistent objects kept, everything else destroyed, the new scene woken, load time restarted, and
// bad names or descriptions refused without harming the running scene.
#include <gtest/gtest.h>

#include "support/TestClassRegistration.h"
#include "platform/reflect/Reflect.h"
#include "platform/base/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/base/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateReader.h"
#include "platform/scene/TemplateWriter.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace slg::platform;

namespace {
// Loads scenes by name and checks what the swap keeps, destroys and wakes. LoadScene only records
// a request, and the following Step carries it out, so tests check the state on both sides of that
// step. The fixture writes one readable and one unreadable scene into a temporary folder and makes
// that the streaming assets path. Waker notes the order of waking in a static list, which outlives
// a test and is therefore cleared in SetUp.
std::vector<std::string>& Woken() {
    static std::vector<std::string> names;
    return names;
}

class Waker : public MonoBehaviour {
public:
    Ref<SceneObject> buddy;
    bool buddyFoundInAwake = false;

protected:
    void Awake() override {
        Woken().push_back(gameObject()->name());
        // This has to be asked during Awake. Once the load is over, the search would succeed in
        // whatever order the objects had been made.
        buddyFoundInAwake = SceneObject::Find("second") != nullptr;
    }
};

const slg::test::TestClassRegistration registerWaker([] { Reflect::Class<Waker>("Waker").Base<MonoBehaviour>().Field("buddy", &Waker::buddy); });

// "first" refers to an object listed after it, so the reference can be resolved only once both
// exist. The leaf is nested to show that children are not counted as roots.
const char* kLevel = R"({"objects": [
  {"name": "first", "components": [{"type": "Waker", "fields": {"buddy": {"$ref": "second"}}}]},
  {"name": "second", "children": [{"name": "leaf"}]}
]})";

class SceneLoadTest : public slg::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Woken().clear();
        Application::SetStreamingAssetsPath(packaged_.str());
        packaged_.Write("Scenes/Level.scene", kLevel);
        // The JSON is well formed but names an unregistered component type, so the request is
        // accepted and the failure comes when the scene is built.
        packaged_.Write("Scenes/Broken.scene", R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})");
    }
    slg::test::TempDir packaged_;
};
}  // namespace

TEST_F(SceneLoadTest, LoadKeepsPersistentObjectsAndDestroysTheRest) {
    SceneObject* keeper = SceneObject::Create("keeper");
    Object::DontDestroyOnLoad(keeper);
    // A Ref turns false when its object is destroyed, so it can still be tested after the load,
    // where a raw pointer would dangle.
    Ref<SceneObject> transient(SceneObject::Create("transient"));
    std::vector<std::string> loaded;
    int handler = SceneManager::AddSceneLoadedHandler([&](Scene& s) { loaded.push_back(s.name()); });

    Step(0.3);
    SceneManager::LoadScene("Level");
    EXPECT_TRUE(transient) << "nothing changes before the end of the frame";
    EXPECT_TRUE(SceneManager::IsLoadPending());
    Step(0.2);

    EXPECT_FALSE(transient);
    EXPECT_EQ(keeper->scene(), &SceneManager::PersistentScene());
    EXPECT_EQ(SceneObject::Find("keeper"), keeper);
    Scene& scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.name(), "Level");
    EXPECT_EQ(scene.rootCount(), 2);
    EXPECT_EQ(loaded, std::vector<std::string>{"Level"});
    EXPECT_EQ(Woken(), std::vector<std::string>{"first"});
    auto* waker = SceneObject::Find("first")->GetComponent<Waker>();
    EXPECT_TRUE(waker->buddyFoundInAwake) << "every root is in place before anything wakes";
    EXPECT_EQ(waker->buddy.get(), SceneObject::Find("second"));
    // The load is applied after the 0.2 s step has advanced the clock, so that step adds nothing
    // to the new scene's time.
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
    Step(0.25);
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.25f);
    // Only the level clock restarts. The overall time is 0.3 + 0.2 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Time::time(), 0.75f);
    // The handler captures a local vector by reference, so it must be removed before this test
    // returns, or a later load would write to a dead object.
    SceneManager::RemoveSceneLoadedHandler(handler);
}

TEST_F(SceneLoadTest, RegisteredSourcesComeBeforeFilesAndTheLastRequestWins) {
    SceneManager::RegisterSource("Level", [] { return std::string(R"({"objects": [{"name": "fromBundle"}]})"); });
    SceneManager::RegisterSource("Other", [] { return std::string(R"({"objects": [{"name": "other"}]})"); });
    SceneManager::LoadScene("Other");
    // Both requests come before a step, so this one replaces the first and "other" is not built.
    SceneManager::LoadScene("Level");
    Step();
    EXPECT_NE(SceneObject::Find("fromBundle"), nullptr);
    EXPECT_EQ(SceneObject::Find("other"), nullptr);
    // With the source gone, the same name falls through to the packaged file, which contains
    // "first".
    SceneManager::UnregisterSource("Level");
    SceneManager::LoadScene("Level");
    Step();
    EXPECT_NE(SceneObject::Find("first"), nullptr);
}

TEST_F(SceneLoadTest, BadNamesAndDescriptionsAreRefused) {
    // These names fail in the call itself, before a load is pending, unlike "Broken" below.
    for (const char* name : {"../Level", "Scenes/Level", "", "..", "/etc/passwd", "Missing"}) {
        EXPECT_THROW(SceneManager::LoadScene(name), SceneLoadError) << name;
    }
    Ref<SceneObject> survivor(SceneObject::Create("survivor"));
    SceneManager::LoadScene("Broken");
    EXPECT_THROW(Step(), SceneLoadError);
    EXPECT_TRUE(survivor) << "a scene that cannot be read leaves the current one alone";
    EXPECT_EQ(SceneObject::Find("x"), nullptr);
    // The failed request must be cleared, or the following frame would try the same load again.
    EXPECT_FALSE(SceneManager::IsLoadPending());
}

TEST_F(SceneLoadTest, SceneDescriptionRoundTrips) {
    SceneManager::LoadScene("Level");
    Step();
    std::string written = TemplateWriter::WriteScene(SceneManager::GetActiveScene());
    auto roots = TemplateReader::ReadScene(written, "again");
    ASSERT_EQ(roots.size(), 2u);
    // The loaded scene still holds its own "second". Comparing with roots[1] shows that the
    // reference was resolved within the newly read objects.
    EXPECT_EQ(roots[0]->GetComponent<Waker>()->buddy.get(), roots[1]);
    EXPECT_EQ(TemplateWriter::WriteScene(roots), written);
    // These roots were read directly and not through a scene load, so the test destroys them
    // itself.
    for (SceneObject* r : roots) Object::DestroyImmediate(r);
}
