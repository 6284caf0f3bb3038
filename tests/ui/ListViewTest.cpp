// ListView: items of their own lengths, the live range, re-layout when a length changes (also from the
// refresh callback), deletion with and without data, filling from the end, and the prefix-sum queries
// against a plain walk over the items.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "WidgetFixture.h"
#include "platform/ui/ScrollRect.h"
#include "ui/ListView.h"

namespace slg {
namespace {

using platform::RectTransform;
using platform::SceneObject;
using platform::ScrollRect;

// Builds a scrolling ListView from a cell template and checks which items have live cells, where
// those cells sit and how long the content is. Make wires view, content, ScrollRect and template
// together before InitTableView fills the list and reports each new cell through refresh. The
// tests then change lengths, delete, scroll or add, and compare against positions worked out by
// hand. With the default sizes, item i starts at 10 + 60 * i below the top, which anchoredPosition
// shows as a negative y.
class ListViewTest : public test::WidgetFixture {
  protected:
    // A vertical 200 x 300 list, 50-high template, interval 10, 20 items.
    ListView* Make(int count = 20, int loadType = 0) {
        view = MakeView("List", {200, 300});
        content = ContentOf(view);
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        auto* list = view->gameObject()->AddComponent<ListView>();
        // The template has to be set before InitTableView, which creates cells from it.
        list->m_cell = MakeTemplate("Cell", {200, 50});
        list->InitTableView(count, refresh, loadType, 0, 10, 0);
        return list;
    }
    // The tests compare with ascending indexes, so GetCells must iterate in index order.
    static std::vector<int> Live(const ListView& list) {
        std::vector<int> out;
        for (const auto& [index, cell] : list.GetCells()) out.push_back(index);
        return out;
    }
    // Throws when the index has no live cell, because at() does not insert.
    static float Y(const ListView& list, int index) {
        return list.GetCells().at(index)->GetComponent<RectTransform>()->anchoredPosition().y;
    }

    // Records each index the list asks to fill. Tests that need another callback replace it before
    // InitTableView.
    ListView::OnRefreshCell refresh = [this](SceneObject*, int index) { refreshed.push_back(index); };
    std::vector<int> refreshed;
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ListViewTest, FillsFromEitherEnd) {
    ListView* list = Make();
    // Five items with their gaps reach 5 * 50 + 4 * 10 = 290, short of 300, so a sixth is needed.
    EXPECT_EQ(list->GetCountAtIndex(300, 0), 6);
    EXPECT_EQ(Live(*list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(Y(*list, i), -(10.0f + 60.0f * i)) << i;
    // 10 before the first item, 20 * 50 for the items and 19 * 10 between them.
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 1200.0f);

    refreshed.clear();
    platform::Object::Destroy(view->gameObject());
    Frames(1);
    ListView* fromEnd = Make(20, 1);
    EXPECT_EQ(Live(*fromEnd), (std::vector<int>{14, 15, 16, 17, 18, 19}));
}

TEST_F(ListViewTest, ALongerItemPushesItsNeighboursAndShrinksTheRange) {
    ListView* list = Make();
    // CalCellIndex widens the range by one: the initial fill made six cells, now seven are live.
    list->CalCellIndex();
    EXPECT_EQ(Live(*list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Kept as a raw pointer so the test can see, after the cell has left the live range, that it
    // was switched off and pooled, not destroyed.
    SceneObject* five = list->GetCells().at(5).get();
    const float before = Y(*list, 4);
    list->UpdateCellSize(3, 120);
    EXPECT_FLOAT_EQ(Y(*list, 4), before - 70.0f);
    // Items 0 to 3 now take 50 + 10 + 50 + 10 + 50 + 10 + 120 = 300, which fills the view, and one
    // further cell stays live. Cells 5 and 6 go to the pool.
    EXPECT_EQ(Live(*list), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(five->activeSelf());
    EXPECT_EQ(list->pooledCellCount(), 2u);
    EXPECT_FLOAT_EQ(list->totalViewSize(), 1270.0f);
}

TEST_F(ListViewTest, DeletingWithDataShiftsTheItemsAndMakesTheNextCell) {
    ListView* list = Make();
    list->CalCellIndex();
    SceneObject* three = list->GetCells().at(3).get();
    const float threeY = Y(*list, 3);
    // Drops the calls from the initial fill, so the list below holds those caused by the deletion.
    refreshed.clear();
    list->DeleteCell(list->GetCells().at(2).get(), true);
    EXPECT_EQ(list->GetTotalCellCount(), 19);
    // The old item 3 keeps its object and just takes index 2. It moves up by 60, the deleted
    // length plus one interval, and is not refreshed, although its index has changed.
    EXPECT_EQ(list->GetCells().at(2).get(), three);
    EXPECT_FLOAT_EQ(Y(*list, 2), threeY + 60.0f);
    EXPECT_EQ(Live(*list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(refreshed, (std::vector<int>{6}));  // the cell made for the old item 7
}

TEST_F(ListViewTest, DeletingWithoutDataLeavesAnItemThatTakesNoRoom) {
    ListView* list = Make();
    list->CalCellIndex();
    const float threeY = Y(*list, 3);
    list->DeleteCell(list->GetCells().at(2).get(), false);
    EXPECT_EQ(list->GetTotalCellCount(), 20);
    // The item still counts and keeps index 2 but has no cell, so item 3 keeps its own index while
    // moving up by 60.
    EXPECT_FALSE(list->GetCells().contains(2));
    EXPECT_FLOAT_EQ(Y(*list, 3), threeY + 60.0f);
    list->DeleteCell(view->gameObject(), false);  // not a live cell: nothing happens
    EXPECT_EQ(list->GetTotalCellCount(), 20);
}

TEST_F(ListViewTest, ARefreshCallbackSettingTheRealLengthLaysTheListOutBeforeTheNextCell) {
    // Make is not used here because the callback already runs inside InitTableView, before Make
    // could return the list. The pointer must be set by then.
    ListView* holder = nullptr;
    std::vector<float> seenStarts;
    refresh = [&](SceneObject* cell, int index) {
        // The start is read before the length changes, so it shows where the list placed the cell
        // with only its predecessors measured.
        seenStarts.push_back(-cell->GetComponent<RectTransform>()->anchoredPosition().y);
        holder->UpdateCellSize(index, 20.0f + 10.0f * static_cast<float>(index));
    };
    view = MakeView("List", {200, 300});
    content = ContentOf(view);
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    holder = view->gameObject()->AddComponent<ListView>();
    holder->m_cell = MakeTemplate("Cell", {200, 50});
    holder->InitTableView(20, refresh, 0, 0, 10, 0);
    // Every cell was created where its real-length predecessors end.
    float expected = 10.0f;
    // Treats the n-th callback as item n, so it relies on the cells being filled in order, once
    // each. Expected starts are 10, then 10 + 20 + 10 = 40, then 40 + 30 + 10 = 80.
    for (int i = 0; i < static_cast<int>(seenStarts.size()); ++i) {
        EXPECT_FLOAT_EQ(seenStarts[static_cast<size_t>(i)], expected) << i;
        expected += 20.0f + 10.0f * static_cast<float>(i) + 10.0f;
    }
    for (const auto& [index, cell] : holder->GetCells())
        EXPECT_FLOAT_EQ(Y(*holder, index), -(holder->GetTotalSize(index) + 10.0f)) << index;
}

TEST_F(ListViewTest, MovingToTheEndIndexReadsNoItemPastTheData) {
    ListView* list = Make();
    // 20 is one past the last index, 19. The result is 910, ten more than the 900 that MoveToEnd
    // gives.
    list->MoveToIndex(20);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 20 * 60.0f - 300.0f + 10.0f);
    list->MoveToEnd();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 900.0f);
    EXPECT_TRUE(log_->Contains("滑动到 第几条=20"));
}

TEST_F(ListViewTest, AddCellsPushesTheEndPastTheLastItem) {
    ListView* list = Make(8);
    list->CalCellIndex();
    EXPECT_EQ(list->endIndex(), 6);
    EXPECT_FALSE(list->IsBottom());
    // Item 7 is the one item left without a cell, so asking for two goes past the data. The start
    // does not move, hence IsTop still holds.
    list->AddCells(2);
    EXPECT_TRUE(list->GetCells().contains(7));
    EXPECT_TRUE(list->IsBottom());
    EXPECT_TRUE(list->IsTop());
}

TEST_F(ListViewTest, ThePrefixQueriesMatchAPlainWalkOverTheItems) {
    ListView* list = Make(300);
    // A fixed seed gives the same lengths on each run.
    std::mt19937 random(7);
    std::vector<float> lengths(300);
    for (int i = 0; i < 300; ++i) {
        // About one item in five gets length 0, like one deleted without its data; the others are
        // 20 to 99 long.
        lengths[static_cast<size_t>(i)] = (random() % 5 == 0) ? 0.0f : static_cast<float>(20 + random() % 80);
        list->UpdateCellSize(i, lengths[static_cast<size_t>(i)]);
    }
    // An item of length 0 adds neither its length nor an interval.
    auto total = [&](int i) {
        float sum = 0.0f;
        for (int k = 0; k < i; ++k)
            if (lengths[static_cast<size_t>(k)] > 0.0f) sum += lengths[static_cast<size_t>(k)] + 10.0f;
        return sum;
    };
    // Returns the index after the last item needed, not a number of items: count(0, 50) is 51.
    // Here an item of length 0 still adds an interval, unlike in total.
    auto count = [&](float size, int index) {
        int k = index;
        float sum = 0.0f;
        while (k < 300) {
            if (lengths[static_cast<size_t>(k)] > 0.0f) sum += lengths[static_cast<size_t>(k)];
            ++k;
            if (sum >= size || k >= 300) break;
            sum += 10.0f;
        }
        return k;
    };
    for (int i = 0; i <= 300; i += 7) EXPECT_NEAR(list->GetTotalSize(i), total(i), 0.01f) << i;
    // 299 starts at the last item, and 1e6 is more than the 300 items can fill, so both run into
    // the end of the data.
    for (int index : {0, 1, 50, 299})
        for (float size : {0.0f, 1.0f, 55.0f, 300.0f, 1234.5f, 1e6f})
            EXPECT_EQ(list->GetCountAtIndex(size, index), count(size, index)) << index << " " << size;
}

}  // namespace
}  // namespace slg
