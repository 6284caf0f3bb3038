// OrderedMap: first-added order, in-place replacement, deep copies and shared handles.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/OrderedMap.h"

namespace slg::platform {
namespace {

std::vector<std::string> Keys(const OrderedMap<std::string, int>& m) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : m) keys.push_back(k);
    return keys;
}

TEST(OrderedMapTest, EnumeratesInFirstAddedOrderAndReplacementKeepsThePosition) {
    OrderedMap<std::string, int> m;
    m.Set("60_90", 1);
    m.Set("0_0", 2);
    m.Set("30_0", 3);
    m.Set("60_90", 4);  // the same corner again: its value changes, its place does not
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"60_90", "0_0", "30_0"}));
    EXPECT_EQ(m.at(std::string_view("60_90")), 4);
    EXPECT_EQ(m.Find(std::string_view("nope")), nullptr);
    EXPECT_THROW(m.Add("0_0", 9), std::invalid_argument);
    EXPECT_THROW(m.at(std::string("x")), std::out_of_range);
    EXPECT_TRUE(m.Remove("0_0"));
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"60_90", "30_0"}));
    EXPECT_EQ(m.at(std::string("30_0")), 3);  // positions after the removed one moved up
    EXPECT_FALSE(m.Remove("0_0"));
}

TEST(OrderedMapTest, CopiesAreDeepWhileSharedHandlesSeeEveryChange) {
    OrderedMap<int, int> m;
    m.Set(5, 50);
    OrderedMap<int, int> copy = m;
    OrderedMap<int, int> view = OrderedMap<int, int>::SharedWith(m);
    m.Set(6, 60);
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(view.size(), 2u);
    view.Set(5, 55);
    EXPECT_EQ(m.at(5), 55);
    // Replacing the map (as a reload does) leaves an old view on the old entries.
    m = OrderedMap<int, int>();
    EXPECT_EQ(view.size(), 2u);
    EXPECT_FALSE(view.SharesWith(m));
    OrderedMap<int, int> moved = std::move(view);
    EXPECT_EQ(moved.at(6), 60);
    EXPECT_TRUE(view.empty());
}

}  // namespace
}  // namespace slg::platform

namespace slg::platform {
namespace {

TEST(OrderedMapTest, SequenceKeyedMapsFindByPositionUntilAKeyBreaksTheSequence) {
    OrderedMap<int, int> m;
    for (int i = 0; i < 5; ++i) m.Set(i, i * 10);
    EXPECT_EQ(m.at(3), 30);
    EXPECT_EQ(m.Find(5), nullptr);
    EXPECT_EQ(m.Find(-1), nullptr);
    m.Set(2, 22);  // replacing keeps the sequence
    EXPECT_EQ(m.at(2), 22);
    m.Set(9, 90);  // out of sequence: every key is still found
    m.Set(5, 50);
    for (int i : {0, 1, 2, 3, 4, 9, 5}) EXPECT_NE(m.Find(i), nullptr) << i;
    EXPECT_EQ(m.EntryAt(5).first, 9);
    EXPECT_TRUE(m.Remove(0));
    EXPECT_EQ(m.at(1), 10);  // positions moved, keys did not
    EXPECT_EQ(m.Find(0), nullptr);
    OrderedMap<int, int> late;
    late.Set(1, 1);  // not starting at 0
    EXPECT_EQ(late.Find(0), nullptr);
    EXPECT_EQ(late.at(1), 1);
}

}  // namespace
}  // namespace slg::platform
