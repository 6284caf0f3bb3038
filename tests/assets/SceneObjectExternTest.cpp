// SceneObjectExtern: detached vector copies and map lookups that never change the map.
#include "assets/SceneObjectExtern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

namespace slg {
namespace {

// The default of 7 tells a newly made troop from the stored one, which has 40.
struct Troop {
    int count = 7;
};

TEST(SceneObjectExtern, CloneDetachesAndGetLeavesTheMapAlone) {
    platform::Vector3 position(1, 2, 3);
    platform::Vector3 copy = SceneObjectExtern::Clone(position);
    // Changes the source after cloning; a copy that still shared its data would show 9.
    position.x = 9;
    EXPECT_EQ(copy, platform::Vector3(1, 2, 3));

    std::map<int, std::shared_ptr<Troop>> troops{{1, std::make_shared<Troop>(Troop{40})}};
    EXPECT_EQ(SceneObjectExtern::Get(troops, 1)->count, 40);
    // A missing key in a map of shared pointers gives a new default object, not null, so callers
    // can use the result without a check. Changes made to it are lost, since it is not put into
    // the map.
    auto fresh = SceneObjectExtern::Get(troops, 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->count, 7);
    EXPECT_NE(SceneObjectExtern::Get(troops, 2), fresh);  // a new object each time
    // The size is still 1 after two lookups of the missing key 2, where operator[] would have
    // inserted it.
    EXPECT_EQ(troops.size(), 1u);

    std::map<int, std::string> names{{5, "five"}};
    EXPECT_EQ(SceneObjectExtern::Get(names, 5), "five");
    // For plain values the fallback is a default-constructed one, here an empty string.
    EXPECT_EQ(SceneObjectExtern::Get(names, 6), "");
    EXPECT_EQ(names.size(), 1u);
}

}  // namespace
}  // namespace slg

namespace slg {
namespace {

using RemoveAllChildrenTest = test::EngineFixture;

TEST_F(RemoveAllChildrenTest, ChildrenGoAtTheEndOfTheFrameTheObjectStays) {
    platform::SceneObject* parent = platform::SceneObject::Create("List");
    // A Ref reads as false once its object is destroyed, so the checks after the frame don't touch
    // dead objects through raw pointers.
    platform::Ref<platform::SceneObject> kept(parent);
    std::vector<platform::Ref<platform::SceneObject>> children;
    for (const char* name : {"a", "b", "c"}) {
        platform::SceneObject* child = platform::SceneObject::Create(name);
        child->transform()->SetParent(parent->transform(), false);
        platform::SceneObject::Create("grandchild")->transform()->SetParent(child->transform(), false);
        children.emplace_back(child);
    }
    SceneObjectExtern::RemoveAllChildren(parent);
    EXPECT_EQ(parent->transform()->childCount(), 3);  // still there until the frame ends
    // Runs one frame, at whose end the children marked for removal are really destroyed.
    Step();
    EXPECT_TRUE(kept);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    for (const auto& child : children) EXPECT_FALSE(child);
    // The grandchildren were never passed to the call; they go because their parents do.
    EXPECT_EQ(platform::SceneObject::Find("grandchild"), nullptr);
    SceneObjectExtern::RemoveAllChildren(nullptr);  // nothing to do
}

}  // namespace
}  // namespace slg
