// Instantiate re-targets references held inside plain-class records (a component's list of named
// object slots), and each copy gets records of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestClassRegistration.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/ObjectCloner.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

// Clones an object whose component holds a list of plain records, each with a name and a Ref. The
// records are described to the reflection registry, which is how Instantiate can reach the Refs
// inside them. One slot points into the copied tree and one outside it, so a single copy shows
// both outcomes.
struct NamedSlot {
    std::string name;
    Ref<SceneObject> target;
};

class SlotHolder : public MonoBehaviour {
  public:
    std::vector<NamedSlot> slots;
};

// Both the record and the component that lists it are registered, since a Ref nested in an
// undescribed record could not be found and re-targeted.
const slg::test::TestClassRegistration registerSlots([] {
    Reflect::Class<NamedSlot>("NamedSlotForCloneTest")
        .Field("name", &NamedSlot::name)
        .Field("target", &NamedSlot::target);
    Reflect::Class<SlotHolder>("SlotHolderForCloneTest")
        .Base<MonoBehaviour>()
        .Field("slots", &SlotHolder::slots);
});

class InstantiateRecordsTest : public test::EngineFixture {};

TEST_F(InstantiateRecordsTest, ReferencesInsideRecordsPointIntoTheCopy) {
    SceneObject* original = SceneObject::Create("Panel");
    SceneObject* title = SceneObject::Create("Title");
    title->transform()->SetParent(original->transform());
    SceneObject* outside = SceneObject::Create("Outside");
    auto* holder = original->AddComponent<SlotHolder>();
    holder->slots = {{"title", title}, {"outside", outside}};

    SceneObject* copy = Instantiate(original);
    auto* copied = copy->GetComponent<SlotHolder>();
    ASSERT_EQ(copied->slots.size(), 2u);
    EXPECT_EQ(copied->slots[0].name, "title");
    EXPECT_EQ(copied->slots[0].target.get(), copy->transform()->Find("Title")->gameObject());
    EXPECT_EQ(copied->slots[1].target.get(), outside);  // outside the tree: kept as it was
    // Writing to the copy and reading the original shows that the two lists share no record.
    copied->slots[0].name = "renamed";
    EXPECT_EQ(holder->slots[0].name, "title");
}

}  // namespace
}  // namespace slg::platform
