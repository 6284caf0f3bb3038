// SceneObjectExtern: detached vector copies and map lookups that never change the map.
#include "assets/SceneObjectExtern.h"

#include <gtest/gtest.h>

#include <string>

namespace slg {
namespace {

struct Troop {
    int count = 7;
};

TEST(SceneObjectExtern, CloneDetachesAndGetLeavesTheMapAlone) {
    platform::Vector3 position(1, 2, 3);
    platform::Vector3 copy = SceneObjectExtern::Clone(position);
    position.x = 9;
    EXPECT_EQ(copy, platform::Vector3(1, 2, 3));

    std::map<int, std::shared_ptr<Troop>> troops{{1, std::make_shared<Troop>(Troop{40})}};
    EXPECT_EQ(SceneObjectExtern::Get(troops, 1)->count, 40);
    auto fresh = SceneObjectExtern::Get(troops, 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->count, 7);
    EXPECT_NE(SceneObjectExtern::Get(troops, 2), fresh);  // a new object each time
    EXPECT_EQ(troops.size(), 1u);

    std::map<int, std::string> names{{5, "five"}};
    EXPECT_EQ(SceneObjectExtern::Get(names, 5), "five");
    EXPECT_EQ(SceneObjectExtern::Get(names, 6), "");
    EXPECT_EQ(names.size(), 1u);
}

}  // namespace
}  // namespace slg
