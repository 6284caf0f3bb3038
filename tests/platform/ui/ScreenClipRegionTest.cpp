// Clip regions on a pixel grid: which pixel centres a quadrilateral takes, row by row.
#include <gtest/gtest.h>

#include "platform/ui/ScreenClipRegion.h"

namespace slg::platform {
namespace {

bool Takes(const ScreenClipRegion& region, int x, int y) {
    int first = x, last = x;
    return region.NarrowSpan(y, first, last);
}

TEST(ScreenClipRegion, RegionsSharingASideTakeEachPixelOnceWhicheverWayRoundTheyAreGiven) {
    // A 40 x 30 box at (10.5, 5.25) split by a slanted line, by an upright line through pixel centres
    // and by a level one through them; the halves are given one clockwise, one counter-clockwise.
    const struct {
        const char* split;
        std::array<Vector2, 4> one, other;
    } cases[] = {
        {"slanted",
         {Vector2(10.5f, 5.25f), Vector2(25.3f, 5.25f), Vector2(33.9f, 35.25f), Vector2(10.5f, 35.25f)},
         {Vector2(25.3f, 5.25f), Vector2(33.9f, 35.25f), Vector2(50.5f, 35.25f), Vector2(50.5f, 5.25f)}},
        {"through centres",
         {Vector2(10.5f, 5.25f), Vector2(30.5f, 5.25f), Vector2(30.5f, 35.25f), Vector2(10.5f, 35.25f)},
         {Vector2(30.5f, 5.25f), Vector2(30.5f, 35.25f), Vector2(50.5f, 35.25f), Vector2(50.5f, 5.25f)}},
        {"level",
         {Vector2(10.5f, 5.25f), Vector2(50.5f, 5.25f), Vector2(50.5f, 20.5f), Vector2(10.5f, 20.5f)},
         {Vector2(10.5f, 20.5f), Vector2(10.5f, 35.25f), Vector2(50.5f, 35.25f), Vector2(50.5f, 20.5f)}},
    };
    for (const auto& c : cases) {
        const ScreenClipRegion one(c.one), other(c.other);
        for (int y = 0; y < 45; ++y) {
            for (int x = 0; x < 60; ++x) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                const bool inBox = cx >= 10.5f && cx < 50.5f && cy >= 5.25f && cy < 35.25f;
                const int takers = (Takes(one, x, y) ? 1 : 0) + (Takes(other, x, y) ? 1 : 0);
                EXPECT_EQ(takers, inBox ? 1 : 0) << c.split << " at " << x << ", " << y;
            }
        }
    }
}

TEST(ScreenClipRegion, ASqueezedRectangleTakesNothingAndSpansOnlyNarrow) {
    const ScreenClipRegion line({Vector2(10, 10), Vector2(50, 10), Vector2(50, 10), Vector2(10, 10)});
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(Takes(line, 20, 10));
    EXPECT_FALSE(Takes(line, 20, 9));
    // A span already narrower than the region stays as it was; one wider is cut to the region.
    const ScreenClipRegion box({Vector2(10, 10), Vector2(50, 10), Vector2(50, 20), Vector2(10, 20)});
    int first = 20, last = 30;
    ASSERT_TRUE(box.NarrowSpan(15, first, last));
    EXPECT_EQ(first, 20);
    EXPECT_EQ(last, 30);
    first = 0, last = 799;
    ASSERT_TRUE(box.NarrowSpan(15, first, last));
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 49);
    EXPECT_EQ(box.firstRow(), 10);
    EXPECT_EQ(box.lastRow(), 19);
}

}  // namespace
}  // namespace slg::platform
