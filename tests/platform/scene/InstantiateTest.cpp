// Instantiate and templates: copies through the registry, references inside the copied tree
// re-targeted, outside ones kept, Awake after the fields are in place, and the description format
// reading back what it wrote.
#include <gtest/gtest.h>

#include "support/TestClassRegistration.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/ObjectCloner.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Template.h"
#include "platform/scene/TemplateReader.h"
#include "platform/scene/TemplateWriter.h"
#include "support/EngineFixture.h"

using namespace slg::platform;

namespace {
// Builds a small object tree with two components that refer to each other, copies it in two ways
// and applies the same checks to both results. Instantiate copies live objects directly; the
// template path writes the tree as JSON, loads that as content outside any scene and instantiates
// from there. Both depend on the fields registered for Linker and Stats. Failed loads and copies
// are measured by the live object count, which must return to its earlier value.
struct Stats {
    int64_t hp = 0;
    std::string kind;
};

// Carries one field of each kind the copier has to deal with: a 64-bit integer, a float, a colour,
// text, single Refs, a list of Refs, a nested record and a function that cannot be serialised.
class Linker : public MonoBehaviour {
public:
    int64_t power = 0;
    float speed = 1.0f;
    Color tint = Color::white;
    std::string title;
    Ref<SceneObject> self;
    Ref<Transform> child;
    Ref<Linker> partner;
    Ref<SceneObject> outside;
    std::vector<Ref<Transform>> route;
    Stats stats;
    std::function<void()> callback;  // not serialisable; left alone
    // Left out of the registration on purpose of the check: a copy starts at false, so true can
    // only come from its own Awake.
    bool sawPartnerInAwake = false;

protected:
    void Awake() override { sawPartnerInAwake = static_cast<bool>(partner); }
};

const slg::test::TestClassRegistration registerLinker([] {
    Reflect::Class<Stats>("Stats").Field("hp", &Stats::hp).Field("kind", &Stats::kind);
    Reflect::Class<Linker>("Linker")
        .Base<MonoBehaviour>()
        .Field("power", &Linker::power)
        .Field("speed", &Linker::speed)
        .Field("tint", &Linker::tint)
        .Field("title", &Linker::title)
        .Field("self", &Linker::self)
        .Field("child", &Linker::child)
        .Field("partner", &Linker::partner)
        .Field("outside", &Linker::outside)
        .Field("route", &Linker::route)
        .Field("stats", &Linker::stats)
        .Field("callback", &Linker::callback);
});

class InstantiateTest : public slg::test::EngineFixture {
protected:
    // root (Linker A) -> arm -> hand (Linker B)
    void BuildTree() {
        root_ = SceneObject::Create("root");
        arm_ = SceneObject::Create("arm");
        hand_ = SceneObject::Create("hand");
        arm_->transform()->SetParent(root_->transform());
        hand_->transform()->SetParent(arm_->transform());
        arm_->transform()->SetLocalPosition({1, 2, 3});
        hand_->SetLayer(5);
        hand_->SetTag("Player");
        outsider_ = SceneObject::Create("outsider");
        a_ = root_->AddComponent<Linker>();
        b_ = hand_->AddComponent<Linker>();
        // A double near 2^60 can only step by 256, so the trailing 7 would be lost if the value
        // passed through floating point on its way to JSON and back.
        a_->power = (int64_t{1} << 60) + 7;
        a_->speed = 0.3f;
        a_->tint = Color(0.1f, 0.2f, 0.3f, 0.4f);
        // Text outside ASCII checks that the JSON writer and reader preserve the encoded bytes.
        a_->title = "队长";
        a_->self = root_;
        a_->child = hand_->transform();
        a_->partner = b_;
        a_->outside = outsider_;
        // Two entries lie inside the tree and the last one outside, so re-targeting has to be
        // decided per element and not for the list as a whole.
        a_->route = {arm_->transform(), hand_->transform(), outsider_->transform()};
        a_->stats = {250, "tank"};
        // Closes a cycle between the two components. Neither copy's partner can be filled in until
        // both new components exist.
        b_->partner = a_;
        b_->SetEnabled(false);
    }

    SceneObject *root_ = nullptr, *arm_ = nullptr, *hand_ = nullptr, *outsider_ = nullptr;
    Linker *a_ = nullptr, *b_ = nullptr;
};

// Shared by the direct copy and the template round trip. The outsider argument is the expected
// target of references leaving the tree: the real object for a direct copy, null after a round
// trip through JSON.
void ExpectRetargeted(SceneObject* copy, SceneObject* outsider, Linker* originalA) {
    auto* a = copy->GetComponent<Linker>();
    // In a helper, ASSERT returns only from the helper; it is here to stop the pointer from being
    // used below.
    ASSERT_NE(a, nullptr);
    SceneObject* hand = copy->transform()->Find("arm/hand")->gameObject();
    auto* b = hand->GetComponent<Linker>();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, originalA);
    EXPECT_EQ(a->power, (int64_t{1} << 60) + 7);
    EXPECT_FLOAT_EQ(a->speed, 0.3f);
    EXPECT_TRUE(a->tint == Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(a->title, "队长");
    EXPECT_EQ(a->self.get(), copy);
    EXPECT_EQ(a->child.get(), hand->transform());
    EXPECT_EQ(a->partner.get(), b);
    EXPECT_EQ(b->partner.get(), a);
    EXPECT_EQ(a->outside.get(), outsider) << "references leaving the tree are kept";
    ASSERT_EQ(a->route.size(), 3u);
    EXPECT_EQ(a->route[0].get(), copy->transform()->GetChild(0));
    EXPECT_EQ(a->route[1].get(), hand->transform());
    // A reference that was lost still keeps its place in the list as an empty Ref, which is why
    // the size stays 3.
    EXPECT_EQ(a->route[2].get(), outsider ? outsider->transform() : nullptr);
    EXPECT_EQ(a->stats.hp, 250);
    EXPECT_EQ(a->stats.kind, "tank");
    EXPECT_FALSE(b->enabled());
    EXPECT_EQ(hand->layer(), 5);
    EXPECT_EQ(hand->tag(), "Player");
    EXPECT_TRUE(copy->transform()->GetChild(0)->localPosition() == Vector3(1, 2, 3));
}
}  // namespace

TEST_F(InstantiateTest, CopiesRetargetInternalReferences) {
    BuildTree();
    SceneObject* copy = Instantiate(root_);
    EXPECT_EQ(copy->name(), "root(Clone)");
    EXPECT_EQ(copy->scene(), &SceneManager::GetActiveScene());
    ExpectRetargeted(copy, outsider_, a_);
    EXPECT_TRUE(copy->GetComponent<Linker>()->sawPartnerInAwake) << "fields are set before Awake";
    // The original is untouched.
    EXPECT_EQ(a_->partner.get(), b_);
    EXPECT_EQ(a_->self.get(), root_);
}

TEST_F(InstantiateTest, InstantiateUnderParentAndAtPlacement) {
    BuildTree();
    Transform* holder = SceneObject::Create("holder")->transform();
    holder->SetPosition({100, 0, 0});
    // With false the copy keeps its local position under the new parent, so the arm's (1, 2, 3)
    // below a holder at x = 100 gives (101, 2, 3).
    SceneObject* local = Instantiate(arm_, holder, false);
    EXPECT_EQ(local->transform()->parent(), holder);
    EXPECT_TRUE(local->transform()->position() == Vector3(101, 2, 3));
    // A position passed explicitly is in world space, so the holder's offset of 100 is not added
    // to it.
    SceneObject* placed = Instantiate(arm_, Vector3(7, 8, 9), Quaternion::Euler(0, 90, 0), holder);
    EXPECT_TRUE(placed->transform()->position() == Vector3(7, 8, 9));
    // Passing a component copies its whole object and returns the matching component of the copy.
    // Only the hand is copied here, so its partner on the root counts as outside.
    Linker* handCopy = Instantiate(b_);
    EXPECT_EQ(handCopy->gameObject()->name(), "hand(Clone)");
    EXPECT_EQ(handCopy->partner.get(), a_) << "the partner is outside the copied tree";
}

TEST_F(InstantiateTest, TemplateRoundTripKeepsReferences) {
    BuildTree();
    // The root already has children when it receives the RectTransform; the later look-up of
    // arm/hand shows that they stay attached.
    root_->AddComponent<RectTransform>()->SetSizeDelta({300, 200});
    std::string json = TemplateWriter::WriteTemplate(*root_);
    auto loaded = Template::Load(json, "round-trip.prefab");
    SceneObject* content = loaded->root();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->scene(), nullptr) << "template content stays outside any scene";
    // The partner is already linked in the template content, so a false flag here means that Awake
    // has not run.
    EXPECT_FALSE(content->GetComponent<Linker>()->sawPartnerInAwake) << "and inert";
    // Equal text from the loaded content shows that the reader dropped nothing that the writer
    // expresses.
    EXPECT_EQ(json, TemplateWriter::WriteTemplate(*content)) << "writing again gives the same text";

    // A reference leaving the written tree cannot be expressed in the description: it reads back as none.
    SceneObject* copy = loaded->Instantiate();
    ExpectRetargeted(copy, nullptr, a_);
}

TEST_F(InstantiateTest, ReaderResolvesPathsComponentsAndDuplicateNames) {
    // A reference path starts at the root's own name. Of the two children called item, the plain
    // path means the first and item[1] the second, as the index counts from zero. The power value
    // is 2^53 + 1, the first whole number a double cannot hold, so it must be read as an integer.
    const char* json = R"({
      "name": "ui",
      "transform": {"type": "RectTransform", "sizeDelta": [400, 300], "anchoredPosition": [5, 6]},
      "children": [
        {"name": "item", "components": [{"type": "Linker", "fields": {"title": "first"}}]},
        {"name": "item", "active": false, "layer": 3,
         "components": [{"type": "Linker", "enabled": false, "fields": {"title": "second", "power": 9007199254740993}}]},
        {"name": "boss", "components": [{"type": "Linker", "fields": {
            "partner": {"$ref": "ui/item[1]", "$component": "Linker"},
            "self": {"$ref": "ui"},
            "route": [{"$ref": "ui/item", "$component": "Transform"}, {"$ref": "ui/item[1]", "$component": "Transform"}],
            "tint": [1, 0.5, 0.25],
            "stats": {"$type": "Stats", "hp": 12, "kind": "mage"},
            "speed": 2}}]}
      ]})";
    auto loaded = Template::Load(json, "ui.prefab");
    SceneObject* ui = loaded->root();
    auto* rect = dynamic_cast<RectTransform*>(ui->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(rect->sizeDelta() == Vector2(400, 300));
    SceneObject* second = ui->transform()->GetChild(1)->gameObject();
    auto* boss = ui->transform()->GetChild(2)->GetComponent<Linker>();
    EXPECT_EQ(boss->partner.get(), second->GetComponent<Linker>());
    EXPECT_EQ(boss->self.get(), ui);
    EXPECT_EQ(boss->route.at(0).get(), ui->transform()->GetChild(0));
    EXPECT_EQ(boss->route.at(1).get(), second->transform());
    // The description gives three numbers for tint, and the missing alpha becomes 1.
    EXPECT_TRUE(boss->tint == Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(boss->stats.kind, "mage");
    EXPECT_FLOAT_EQ(boss->speed, 2.0f);
    EXPECT_EQ(second->GetComponent<Linker>()->power, 9007199254740993);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(second->layer(), 3);
    EXPECT_FALSE(second->GetComponent<Linker>()->enabled());
}

TEST_F(InstantiateTest, BadDescriptionsFailWithWhereAndLeaveNothingBehind) {
    // Taken before any load, so objects built ahead of an error, such as a parent whose child is
    // wrong, must be gone again by the end.
    size_t before = Object::LiveCount();
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each fragment is a part of the message that leads to the mistake: the unknown name, the
    // allowed range, or a path such as children[0].transform.type.
    const Case cases[] = {
        {"{", "invalid JSON"},
        {R"({"name": "a", "components": [{"type": "NoSuchThing"}]})", "unknown component type \"NoSuchThing\""},
        {R"({"name": "a", "components": [{"type": "Linker", "fields": {"nope": 1}}]})", "no field \"nope\""},
        {R"({"name": "a", "components": [{"type": "Linker", "fields": {"power": "x"}}]})", "components[0].fields.power"},
        {R"({"name": "a", "components": [{"type": "Linker", "fields": {"partner": {"$ref": "a/missing"}}}]})",
         "names no object"},
        {R"({"name": "a", "layer": 40})", "0..31"},
        {R"({"name": "a", "colour": 1})", "unknown key \"colour\""},
        {R"({"name": "a", "children": [{"name": "b", "transform": {"type": "Blob"}}]})", "children[0].transform.type"},
    };
    for (const auto& c : cases) {
        try {
            Template::Load(c.json, "bad.prefab");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.prefab"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(Object::LiveCount(), before);
}

TEST_F(InstantiateTest, UnregisteredComponentsCannotBeCopied) {
    // This type never enters the registry, so the copier has no description to work from.
    struct Unregistered : Behaviour {};
    SceneObject* object = SceneObject::Create("odd");
    object->AddComponent<Unregistered>();
    // Counted after the original exists, so the comparison covers only what the failed copy may
    // have created.
    size_t before = Object::LiveCount();
    EXPECT_THROW(Instantiate(object), ReflectError);
    EXPECT_EQ(Object::LiveCount(), before);
}
