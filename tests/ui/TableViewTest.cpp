// Table views on a real canvas: the initial fill, the live range after scrolling, titles, the pager and
// its snap sound, row removal and the faults around empty or exactly full lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WidgetFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/ScrollRectX.h"
#include "ui/TableView.h"
#include "ui/TableViewX.h"
#include "ui/WidgetSound.h"

namespace slg {
namespace {

using platform::Button;
using platform::RectTransform;
using platform::SceneObject;
using platform::ScrollRect;
using platform::Vector2;

// Builds real table views on a canvas and compares cell positions, live indexes and page state
// with the arithmetic of cell size plus interval. Make wires scroll, content and inactive
// templates; InitTableView then fills the window and reports each refresh through Recorder. Tests
// move the list by normalised position, buttons or mouse drags, step frames, and read the cells
// back. The pager's buttons and label must be assigned before InitTableView, because the first
// fill already updates them.
class TableViewTest : public test::WidgetFixture {
  protected:
    // A vertical view 200 x 500 with 100-high cells.
    template <typename View, typename Scroll>
    View* Make(float cellHeight = 100.0f, float titleHeight = 0.0f) {
        view = MakeView("Table", {200, 500});
        content = ContentOf(view);
        scroll = view->gameObject()->AddComponent<Scroll>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        auto* table = view->gameObject()->AddComponent<View>();
        table->m_cell = MakeTemplate("Cell", {200, cellHeight});
        if (titleHeight > 0.0f) table->m_title = MakeTemplate("Title", {200, titleHeight});
        return table;
    }

    // Appends in call order, so repeated refreshes of one index show too; tests about a single
    // step clear the list just before it.
    TableViewBase::OnRefreshCell Recorder() {
        return [this](SceneObject* cell, int index) { refreshed.push_back({cell, index}); };
    }

    // Skips empty entries and deactivated cells but does not sort, so comparing with an ascending
    // list also checks the order of GetCells.
    static std::vector<int> LiveIndexes(const TableViewBase& table) {
        std::vector<int> out;
        for (const auto& [index, cell] : table.GetCells())
            if (cell && cell->activeSelf()) out.push_back(index);
        return out;
    }

    static float CellY(const TableViewBase& table, int index) {
        return table.GetCells().at(index)->GetComponent<RectTransform>()->anchoredPosition().y;
    }

    struct Refresh {
        SceneObject* cell;
        int index;
    };
    std::vector<Refresh> refreshed;
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

// One step is 100 + 10 = 110, so 20 items take 2200 units, of which 2200 - 500 = 1700 can scroll.
// Cell 4 spans 450 to 550 and still cuts into the window, while cell 5 would start at 560.
TEST_F(TableViewTest, TheFirstFillAndTheRangeAfterAScrollFollowTheGeometry) {
    auto* table = Make<TableView, ScrollRect>();
    table->InitTableView(20, Recorder(), 10, 0, nullptr);
    EXPECT_FLOAT_EQ(table->totalViewSize(), 2200.0f);
    EXPECT_FLOAT_EQ(table->totalScrollDistance(), 1700.0f);
    EXPECT_EQ(LiveIndexes(*table), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(CellY(*table, i), -(10.0f + 110.0f * i)) << i;
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 2200.0f);
    ASSERT_EQ(refreshed.size(), 5u);

    // Position 1 is the top, so this puts the window at 330 to 830. Cell 2 ends exactly at 330 and
    // drops out; cell 7, from 780 to 880, comes in.
    scroll->SetVerticalNormalizedPosition(1.0f - 330.0f / 1700.0f);
    Frames(1);
    EXPECT_EQ(LiveIndexes(*table), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(table->pooledCellCount(), 0u);  // the three that left were reused for 5, 6, 7
    EXPECT_EQ(content->childCount(), 5);      // nothing new was made

    // Scrolling back pools what leaves and reuses it: still five objects in all.
    scroll->SetVerticalNormalizedPosition(1.0f);
    Frames(1);
    EXPECT_EQ(LiveIndexes(*table).front(), 0);
    EXPECT_EQ(content->childCount(), 5);
    // Pooled cells remain children of the content and are only deactivated, so the inactive
    // children must match the pool's count.
    int inactive = 0;
    for (platform::Transform* child : content->children())
        inactive += child->gameObject()->activeSelf() ? 0 : 1;
    EXPECT_EQ(inactive, static_cast<int>(table->pooledCellCount()));
}

// Cell 4 spans 410 to 500 and ends on the window's lower edge. A range that counted one more cell
// on such an exact fit would ask the callback for item 5, which does not exist.
TEST_F(TableViewTest, ItemsThatExactlyFillTheWindowGetNoCellPastTheData) {
    auto* table = Make<TableView, ScrollRect>(90.0f);
    table->InitTableView(5, Recorder(), 10, 0, nullptr);  // 5 x 100 = 500, the window
    for (const Refresh& r : refreshed) EXPECT_LT(r.index, 5);
    EXPECT_EQ(LiveIndexes(*table).size(), 5u);
    EXPECT_EQ(table->endIndex(), 4);
}

// The table is filled first so that the update to 0 has live cells to take away; the direct
// CalCellIndex call must not bring them back.
TEST_F(TableViewTest, AnEmptyListKeepsNoCellAlive) {
    auto* table = Make<TableView, ScrollRect>();
    table->InitTableView(20, Recorder(), 10, 0, nullptr);
    table->InitTilteView(10);
    table->setTitlePosition(0, 0);
    table->UpdateTableView(0);
    table->CalCellIndex();
    EXPECT_TRUE(LiveIndexes(*table).empty());
}

// Height 0 plus interval 0 gives a step of 0, with which no number of cells would ever fill the
// window.
TEST_F(TableViewTest, ANonPositiveStepCreatesNothingAndSaysSo) {
    auto* table = Make<TableView, ScrollRect>(0.0f);
    table->InitTableView(1000, Recorder(), 0, 0, nullptr);
    table->CalCellIndex();
    EXPECT_TRUE(refreshed.empty());
    EXPECT_TRUE(log_->Contains("cell size plus interval must be positive"));
}

TEST_F(TableViewTest, TitlesSitBetweenSectionsAndTheSectionTitleAtTheEdgeStaysLive) {
    auto* table = Make<TableViewX, ScrollRectX>(100.0f, 40.0f);
    std::vector<int> titleRefreshes;
    table->InitTilteView(10);
    table->setTitlePosition(0, 0);
    table->setTitlePosition(1, 5);
    table->SetTitleFunc([&](SceneObject*, int index) { titleRefreshes.push_back(index); });
    table->InitTableView(20, Recorder(), 10, 0, nullptr);
    // Title 0 at 0, cell 0 one title and one interval below it.
    EXPECT_FLOAT_EQ(table->GetTitlePosition()[0], 0.0f);
    EXPECT_FLOAT_EQ(CellY(*table, 0), -50.0f);
    // Title 1 one interval after cell 4 ends (cell 4: 50 + 440 = 490 .. 590).
    EXPECT_FLOAT_EQ(table->GetTitlePosition()[1], 600.0f);
    EXPECT_FLOAT_EQ(table->CellPosition(5), 650.0f);
    EXPECT_EQ(titleRefreshes, (std::vector<int>{0}));
    const float distance = table->totalScrollDistance();
    // At offset 100 title 0, spanning 0 to 40, has left the window, but its section still covers
    // the top edge. At offset 200 the window reaches 700, so title 1 at 600 is inside.
    scroll->SetVerticalNormalizedPosition(1.0f - 100.0f / distance);
    Frames(1);
    scroll->SetVerticalNormalizedPosition(1.0f - 200.0f / distance);
    Frames(1);
    // Scrolling inside the first section keeps its title without refreshing it again.
    EXPECT_EQ(titleRefreshes, (std::vector<int>{0, 1}));
    EXPECT_TRUE(table->GetTitles().contains(0));
}

TEST_F(TableViewTest, RemoveRowShrinksTheRowShiftsTheRestAndBringsInTheNextItem) {
    auto* table = Make<TableView, ScrollRect>();
    table->InitTableView(20, Recorder(), 10, 0, nullptr);
    // Both pointers are taken before the removal because the entries are renumbered at once: key 1
    // then holds the former cell 2, before any frame has run.
    SceneObject* removed = table->GetCells().at(1).get();
    SceneObject* third = table->GetCells().at(2).get();
    refreshed.clear();
    table->RemoveRow(1);
    EXPECT_EQ(table->totalCellCount(), 19);
    EXPECT_EQ(table->GetCells().at(1).get(), third);
    Frames(30);  // 0.5 s: both tweens are done
    EXPECT_FALSE(removed->activeSelf());
    // The scale must be back at one, or a later reuse of this object would show it shrunk.
    EXPECT_EQ(removed->transform()->localScale(), platform::Vector3::one);
    EXPECT_EQ(LiveIndexes(*table), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(CellY(*table, i), -(10.0f + 110.0f * i), 1e-3f) << i;
    // The shifted cells were refreshed with their new index, the newcomer at the end twice.
    std::vector<int> indexes;
    for (const Refresh& r : refreshed) indexes.push_back(r.index);
    EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 4, 4}));
}

// Three rows take 330 of 500 units, so all are already shown. Removing the last leaves no cell to
// renumber and no item to bring in.
TEST_F(TableViewTest, RemovingTheLastRowWithNothingBelowMakesNoNewCell) {
    auto* table = Make<TableView, ScrollRect>();
    table->InitTableView(3, Recorder(), 10, 0, nullptr);
    refreshed.clear();
    table->RemoveRow(2);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(table->totalCellCount(), 2);
}

class TableViewPagerTest : public TableViewTest {
  protected:
    // InitTableView already runs the page callback, so pages holds the starting page on return.
    // Sounds are cleared so that tests see only those of their own gestures.
    TableView* MakePager(int items) {
        auto* table = Make<TableView, ScrollRect>();
        table->isPageView = true;
        previous = MakeRect("Previous", canvas->transform(), {40, 40})->gameObject()->AddComponent<Button>();
        next = MakeRect("Next", canvas->transform(), {40, 40})->gameObject()->AddComponent<Button>();
        auto* labelRect = MakeRect("Page", canvas->transform(), {100, 40});
        label = labelRect->gameObject()->AddComponent<platform::Text>();
        table->pageLastButton = previous;
        table->pageNextButton = next;
        table->pageNumText = label;
        table->InitTableView(items, Recorder(), 10, 0, [this](SceneObject* cell, int page) {
            pages.push_back(page);
            pageCells.push_back(cell);
        });
        WidgetSound::ClearPlayed();
        return table;
    }
    Button* previous = nullptr;
    Button* next = nullptr;
    platform::Text* label = nullptr;
    std::vector<int> pages;
    std::vector<SceneObject*> pageCells;
};

// The vertical position is page / (pageCount - 1), so page 3 of 4 gives 3 / 3 = 1, the top. The
// label counts from 1, and the next button hides at the highest number.
TEST_F(TableViewPagerTest, AVerticalPagerStartsOnTheTopPageAndTheButtonsStepAnimated) {
    auto* table = MakePager(20);  // 5 cells a page: 4 pages
    EXPECT_EQ(table->pageCount(), 4);
    EXPECT_EQ(table->GetPageNum(), 3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    EXPECT_EQ(label->text(), "4/4");
    EXPECT_FALSE(next->gameObject()->activeSelf());
    EXPECT_TRUE(previous->gameObject()->activeSelf());
    // The page callback gets the live cell stored under the page number.
    ASSERT_EQ(pages, (std::vector<int>{3}));
    EXPECT_EQ(pageCells[0], table->GetCells().at(3).get());

    // The page number changes at once, while the position follows over several frames;
    // scrollNeedMove stays true until it arrives at 2 / 3.
    previous->onClick().Invoke();
    EXPECT_EQ(table->GetPageNum(), 2);
    EXPECT_TRUE(table->scrollNeedMove());
    Frames(60);
    EXPECT_FALSE(table->scrollNeedMove());
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 2.0f / 3.0f, 1e-4f);
    EXPECT_EQ(label->text(), "3/4");
}

// The distance dragged decides on release: 110 is under 170, 210 is over it. The frames between
// the drags let the snap back finish, so the second one starts from rest.
TEST_F(TableViewPagerTest, AReleasePastThreeTenthsOfAPageTurnsItWithTheClickAndLessSnapsBack) {
    auto* table = MakePager(20);
    Frames(2);
    // A page area is 1/3 of the normalised range, 1700 / 3 = 567 units; 0.3 of it is 170.
    Drag({400, 300}, {400, 420}, 6);  // 110 units after the drag threshold: not enough
    EXPECT_EQ(table->GetPageNum(), 3);
    EXPECT_TRUE(WidgetSound::played().empty());
    Frames(60);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f);
    Drag({400, 200}, {400, 420}, 6);  // 210 units up: to the page below
    EXPECT_EQ(table->GetPageNum(), 2);
    EXPECT_EQ(WidgetSound::played(), (std::vector<std::string>{"sfx_button_click_heavy"}));
    Frames(60);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 2.0f / 3.0f, 1e-3f);
}

// The callback's cell is looked up by page number, not by the items on the page. Page 7 would need
// cell 7, which the first fill did not make.
TEST_F(TableViewPagerTest, ThePageCallbackGetsNoneWhenThePagesCellIsNotLive) {
    auto* table = MakePager(40);  // 8 pages, starting on page 7; cells 0..4 are live
    EXPECT_EQ(table->GetPageNum(), 7);
    ASSERT_EQ(pages, (std::vector<int>{7}));
    EXPECT_EQ(pageCells[0], nullptr);
}

TEST_F(TableViewPagerTest, OnePageDisablesScrollingAndHidesTheButtons) {
    auto* table = MakePager(4);
    EXPECT_EQ(table->pageCount(), 1);
    EXPECT_EQ(label->text(), "1/1");
    EXPECT_FALSE(scroll->enabled());
    EXPECT_FALSE(previous->gameObject()->activeSelf());
    EXPECT_FALSE(next->gameObject()->activeSelf());
}

// No whole cell of 600 fits into 500, so the cells per page would come out as 0. The table comes
// from Make, so this pager also runs without buttons and label.
TEST_F(TableViewPagerTest, ACellLongerThanTheWindowMakesOnePageInsteadOfDividingByZero) {
    auto* table = Make<TableView, ScrollRect>(600.0f);
    table->isPageView = true;
    table->InitTableView(7, Recorder(), 10, 0, nullptr);
    EXPECT_EQ(table->pageCount(), 1);
}

}  // namespace
}  // namespace slg
