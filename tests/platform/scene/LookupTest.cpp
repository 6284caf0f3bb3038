// Finding things: layers by name, components by type across the loaded scenes, tags, messages.
#include <gtest/gtest.h>

#include "support/TestClassRegistration.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace slg::platform;

namespace {
// Finds things by layer name, tag, component type and type name, and sends messages by method
// name. Listener stores the texts it receives, so a test can tell delivery from silence. Its
// registration under "LookupListener" is what lets the string lookups and SendMessage reach it.
// The fixture resets the layer names after a test, because they are set through static calls and
// not on a scene object.
class Listener : public MonoBehaviour {
public:
    std::vector<std::string> heard;
    void OnSdkMessage(const std::string& text) { heard.push_back(text); }
};

const slg::test::TestClassRegistration registerListener([] {
    Reflect::Class<Listener>("LookupListener").Base<MonoBehaviour>().Method("OnSdkMessage", &Listener::OnSdkMessage);
});

class LookupTest : public slg::test::EngineFixture {
protected:
    void TearDown() override {
        LayerMask::ResetNames();
        EngineFixture::TearDown();
    }
};
}  // namespace

TEST_F(LookupTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    LayerMask::SetLayerName(9, "Map");
    // The unknown name adds no bit: 32 for layer 5 plus 512 for layer 9 gives 544. It has to be
    // dropped before the shift, since shifting by its -1 is undefined in C++.
    EXPECT_EQ(LayerMask::GetMask({"UI", "Map", "Nope"}), (1 << 5) | (1 << 9));
    LayerMask mask = LayerMask::GetMask({"Map"});
    EXPECT_TRUE(mask.Contains(9));
    EXPECT_FALSE(mask.Contains(5));
    // A layer number is a bit position in an int mask, so 31 is the highest that fits. Writing 32
    // throws here and in SetLayer below, while a failed name lookup just returns -1.
    EXPECT_THROW(LayerMask::SetLayerName(32, "x"), std::out_of_range);
    SceneObject* o = SceneObject::Create("o");
    o->SetLayer(LayerMask::NameToLayer("Map"));
    EXPECT_EQ(o->layer(), 9);
    EXPECT_THROW(o->SetLayer(32), std::out_of_range);
}

TEST_F(LookupTest, ComponentsAndTagsAcrossLoadedScenes) {
    SceneObject* persistent = SceneObject::Create("persistent");
    Listener* kept = persistent->AddComponent<Listener>();
    Object::DontDestroyOnLoad(persistent);
    SceneObject* hidden = SceneObject::Create("hidden");
    hidden->AddComponent<Listener>();
    hidden->SetTag("Finish");
    hidden->SetActive(false);
    SceneObject* child = SceneObject::Create("child");
    child->transform()->SetParent(persistent->transform());
    Object::DontDestroyOnLoad(child);  // not a root: refused
    EXPECT_TRUE(log_->Contains("DontDestroyOnLoad only works for root objects"));

    // The kept listener is found although its object was moved out of the active scene. The one on
    // the inactive object counts only when true is passed, hence 1 and then 2.
    EXPECT_EQ(FindObjectOfType<Listener>(), kept);
    EXPECT_EQ(FindObjectsOfType<Listener>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Listener>(true).size(), 2u);
    EXPECT_EQ(SceneObject::FindWithTag("Finish"), nullptr);
    hidden->SetActive(true);
    EXPECT_EQ(SceneObject::FindWithTag("Finish"), hidden);
    EXPECT_EQ(persistent->GetComponent("LookupListener"), kept);
    EXPECT_EQ(persistent->GetComponent("Behaviour"), kept) << "a base type name matches too";
    // The search starts at the object itself, so its own transform wins over the child's. The
    // parent search climbs: the child has no Listener, so the one on its parent is returned.
    EXPECT_EQ(persistent->GetComponentInChildren<Transform>(), persistent->transform());
    EXPECT_EQ(child->GetComponentInParent<Listener>(), kept);
}

TEST_F(LookupTest, SendMessageReachesRegisteredMethods) {
    SceneObject* o = SceneObject::Create("sdk");
    Listener* a = o->AddComponent<Listener>();
    // Two components of one type on the same object show that a message goes to both and not just
    // to the first match.
    Listener* b = o->AddComponent<Listener>();
    std::vector<Value> args{Value("{\"cmd\":\"login\"}")};
    o->SendMessage("OnSdkMessage", args);
    EXPECT_EQ(a->heard, std::vector<std::string>{"{\"cmd\":\"login\"}"});
    EXPECT_EQ(b->heard.size(), 1u);
    // With true as the last argument, a message nobody answers is logged and does not throw.
    o->SendMessage("Missing", {}, true);
    EXPECT_TRUE(log_->Contains("SendMessage Missing has no receiver!"));
    Component* added = o->AddComponent("LookupListener");
    EXPECT_NE(dynamic_cast<Listener*>(added), nullptr);
    EXPECT_THROW(o->AddComponent("NoSuchType"), ReflectError);
    EXPECT_THROW(o->AddComponent("Vector3Holder"), ReflectError);
}
