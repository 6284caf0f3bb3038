// Nested scrolling: the hand-over of a drag to the outer scroll rect, the outer search and its limit,
// the glide that stops at a crawl or at zero, and the table-view tip window's row deletion.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetFixture.h"
#include "luahost/NoticeMsg.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/DragScrollRect.h"
#include "ui/ScrollRectWithInertiaLimited.h"
#include "ui/TableView.h"
#include "ui/TipTableViewXX.h"
#include "ui/TipTableViewXXCell.h"
#include "ui/TipTableViewXXRow.h"
#include "ui/VHScrollRect.h"

namespace slg {
namespace {

using namespace platform;

// Drives scroll widgets by calling their drag handlers with hand-made pointer events or by
// stepping frames, then reads back positions and flags. The setups step one frame after adding
// components, because links such as the inner rect's parentScroll are looked up when a component
// starts. InertiaLimitedTest builds its own strip and never calls MakeNested, so the inherited
// outer and inner pointers stay null there. TipWindowTest stands apart: its window keeps the
// selection in static fields, which tests share and which its setup therefore resets.
class NestedScrollTest : public test::WidgetFixture {
  protected:
    // An outer horizontal list holding an inner vertical strip.
    void MakeNested() {
        RectTransform* outerView = MakeView("Outer", {400, 300}, false);
        outerContent = ContentOf(outerView);
        // At 1600 wide in a view of 400, the content has room to move sideways. The inner strip
        // likewise has 900 of height in 300, so each rect can scroll along its one enabled axis.
        outerContent->SetSizeDelta({1600, 300});
        outer = outerView->gameObject()->AddComponent<ScrollRect>();
        outer->SetContent(outerContent);
        outer->SetVertical(false);
        RectTransform* innerView = MakeRect("Inner", outerContent, {200, 300}, {200, 0});
        innerView->gameObject()->AddComponent<Image>();
        RectTransform* innerContent = MakeRect("Content", innerView, {200, 900});
        // Anchors and pivot at the top edge make the content hang from the top of the strip, with
        // the extra height below.
        innerContent->SetAnchorMin({0.5f, 1});
        innerContent->SetAnchorMax({0.5f, 1});
        innerContent->SetPivot({0.5f, 1});
        inner = innerView->gameObject()->AddComponent<VHScrollRect>();
        inner->SetContent(innerContent);
        inner->SetHorizontal(false);
        Frames(1);
    }
    // The delta is the whole offset from the press point, not the step since the last event.
    // Moving({-60, 10}) gives position (340, 310) whatever event came before it.
    PointerEventData Moving(Vector2 delta) {
        PointerEventData e = Pointer({400, 300});
        e.pressPosition = {400, 300};
        e.position = Vector2(400, 300) + delta;
        e.delta = delta;
        return e;
    }

    ScrollRect* outer = nullptr;
    RectTransform* outerContent = nullptr;
    VHScrollRect* inner = nullptr;
};

TEST_F(NestedScrollTest, TheFirstMovementDecidesWhoseDragItIs) {
    MakeNested();
    ASSERT_EQ(inner->parentScroll.get(), outer);
    // 5 across against 3 up makes this a horizontal movement, which the vertical inner rect passes
    // to the outer one. The later (3, 5) is mostly vertical, so the inner rect keeps it.
    auto diagonal = Moving({5, 3});
    inner->OnBeginDrag(diagonal);
    EXPECT_FALSE(inner->isSelf);
    EXPECT_TRUE(outer->dragging());
    EXPECT_FALSE(inner->dragging());
    auto further = Moving({-60, 10});
    inner->OnDrag(further);
    EXPECT_NEAR(outerContent->anchoredPosition().x, -65.0f, 1e-3f);  // from (405, 303) to (340, 310)
    // The end goes through the inner rect as well, which must pass it on, or the outer one would
    // stay in its dragging state.
    inner->OnEndDrag(further);
    EXPECT_FALSE(outer->dragging());
    EXPECT_FALSE(inner->GetIsSelfDrag());

    auto upward = Moving({3, 5});
    inner->OnBeginDrag(upward);
    EXPECT_TRUE(inner->isSelf);
    EXPECT_TRUE(inner->dragging());
    EXPECT_FALSE(outer->dragging());
    auto end = Moving({3, 40});
    inner->OnEndDrag(end);
    EXPECT_TRUE(inner->GetIsSelfDrag());
    EXPECT_TRUE(inner->GetIsSelfEndDrag());
    // The value is the end position less the begin position: (403, 340) - (403, 305) = (0, 35).
    EXPECT_EQ(inner->GetHorizontalMoveValue(), Vector2(0, 35));
    // The end-of-drag flag stays set after it is read, until this call clears it.
    inner->ResetDragState();
    EXPECT_FALSE(inner->GetIsSelfEndDrag());
}

TEST_F(NestedScrollTest, TheOuterSearchGivesUpAfterNinetyNineStepsAndTheDragStaysHome) {
    Transform* parent = canvas->transform();
    // None of the 120 levels has a ScrollRect, and they outnumber the search limit, so the search
    // ends by its count and not by running out of parents.
    for (int i = 0; i < 120; ++i) parent = MakeRect("Level", parent, {300, 300});
    RectTransform* view = MakeRect("Strip", parent, {200, 100});
    view->gameObject()->AddComponent<Image>();
    RectTransform* content = MakeRect("Content", view, {200, 500});
    auto* strip = view->gameObject()->AddComponent<VHScrollRect>();
    strip->SetContent(content);
    strip->SetHorizontal(false);
    Frames(1);
    EXPECT_EQ(strip->findCount, 100);
    EXPECT_EQ(strip->parentScroll.get(), nullptr);
    EXPECT_TRUE(log_->Contains("报警啦，找了100次没找到父节点上的ScrollRect"));
    auto sideways = Moving({9, 1});
    strip->OnBeginDrag(sideways);
    EXPECT_TRUE(strip->dragging());  // nobody to hand it to

    // Without the clear, the first strip's warning would still be found below. This second rect
    // has few ancestors, so its search runs out of parents before the limit and logs nothing.
    log_->Clear();
    RectTransform* shallow = MakeRect("Shallow", canvas->transform(), {100, 100});
    shallow->gameObject()->AddComponent<VHScrollRect>();
    Frames(1);
    EXPECT_FALSE(log_->Contains("报警啦"));
}

class InertiaLimitedTest : public NestedScrollTest {
  protected:
    void SetUp() override {
        NestedScrollTest::SetUp();
        RectTransform* view = MakeRect("Strip", canvas->transform(), {200, 100});
        view->gameObject()->AddComponent<Image>();
        RectTransform* viewport = MakeRect("Viewport", view, {200, 100});
        // The left anchor and pivot make x the offset of the content's left edge: 0 is lined up
        // with the viewport, and negative values are scrolled along.
        content = MakeRect("Content", viewport, {4000, 100});
        content->SetAnchorMin({0, 0.5f});
        content->SetAnchorMax({0, 0.5f});
        content->SetPivot({0, 0.5f});
        // The content is not assigned here and vertical scrolling is not switched off; the
        // component does both by the end of the first frame, as the first glide test checks.
        strip = view->gameObject()->AddComponent<ScrollRectWithInertiaLimited>();
        // Unrestricted movement keeps clamping and spring-back out of the way, so a stop seen in
        // the tests comes from the component's own limits.
        strip->SetMovementType(ScrollRect::MovementType::Unrestricted);
        Frames(1);
    }
    // The speed is set last, so nothing done in the frame or in OnEndDrag can replace it before
    // the glide begins.
    void Fling(float x, float speed) {
        content->SetAnchoredPosition({x, 0});
        Frames(1);
        auto e = Pointer();
        strip->OnEndDrag(e);
        strip->SetVelocity({speed, 0});
    }
    RectTransform* content = nullptr;
    ScrollRectWithInertiaLimited* strip = nullptr;
};

TEST_F(InertiaLimitedTest, TheGlideStopsAtACrawl) {
    ASSERT_EQ(strip->content(), content);
    EXPECT_FALSE(strip->vertical());
    Fling(-1000, -300);
    float previous = -1000.0f;
    int moves = 0;
    // The bound of 200 frames ends the loop if the glide never sets its flag, and the expectation
    // after it then fails.
    for (int i = 0; i < 200 && !strip->flag; ++i) {
        Frames(1);
        if (content->anchoredPosition().x != previous) ++moves;
        previous = content->anchoredPosition().x;
    }
    EXPECT_TRUE(strip->flag);
    // Rules out a glide that stopped at once, which would also have set the flag.
    EXPECT_GT(moves, 10);
    const float stopped = content->anchoredPosition().x;
    strip->SetVelocity({-500, 0});
    Frames(10);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, stopped);  // nothing moves until the next drag
}

TEST_F(InertiaLimitedTest, TheGlideStopsRatherThanCrossZero) {
    // At 600 a second a frame moves about 10, so -15 goes to about -5, and one more step would
    // land near 5.
    Fling(-15, 600);
    Frames(1);
    const float first = content->anchoredPosition().x;
    EXPECT_LT(first, 0.0f);
    EXPECT_GT(first, -15.0f);
    Frames(1);  // the next step would end right of zero
    EXPECT_TRUE(strip->flag);
    // The content rests where the last allowed step left it and is not snapped to zero.
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, first);
}

TEST_F(NestedScrollTest, DragScrollRectRecordsTheDrag) {
    RectTransform* view = MakeView("Plain", {200, 200});
    ContentOf(view)->SetSizeDelta({200, 800});
    auto* scroll = view->gameObject()->AddComponent<DragScrollRect>();
    scroll->SetContent(ContentOf(view));
    Frames(1);
    // The last argument keeps this drag held, so the flag is still set; the second call has no
    // distance to cover and only lets go.
    Drag({400, 300}, {400, 400}, 4, false);
    EXPECT_TRUE(scroll->isDrag);
    Drag({400, 400}, {400, 400}, 0, true);
    EXPECT_FALSE(scroll->isDrag);
}

class TipWindowTest : public test::WidgetFixture {
  protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        TipTableViewXX::iSelectValue = 0;
        TipTableViewXX::iAdd = 0;
        window = MakeRect("Window", canvas->transform(), {600, 500});
        RectTransform* view = MakeView("Table", {600, 500});
        view->SetParent(window, false);
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->SetContent(ContentOf(view));
        scroll->SetHorizontal(false);
        table = view->gameObject()->AddComponent<TableView>();
        SceneObject* row = MakeTemplate("Row", {600, 100});
        row->AddComponent<TipTableViewXXRow>();
        // Three items to a row: 300 items make the 100 rows the tests expect, and item i of row r
        // is number r * 3 + i in the data.
        for (int i = 0; i < 3; ++i) {
            RectTransform* cellRect = MakeRect("Item", row->transform(), {180, 90});
            cellRect->gameObject()->AddComponent<Image>();
            auto* cell = cellRect->gameObject()->AddComponent<TipTableViewXXCell>();
            RectTransform* labelRect = MakeRect("Label", cellRect, {180, 90});
            cell->text = labelRect->gameObject()->AddComponent<Text>();
        }
        table->m_cell = row;
        tip = view->gameObject()->AddComponent<TipTableViewXX>();
        Frames(1);
    }
    // Works only for rows that have a live cell at the moment, because at() throws for a missing
    // index.
    std::string ItemText(int row, int item) {
        auto* r = table->GetCells().at(row)->GetComponent<TipTableViewXXRow>();
        return r->cellList[static_cast<size_t>(item)]->text->text();
    }
    TipTableViewXXCell* Item(int row, int item) {
        auto* r = table->GetCells().at(row)->GetComponent<TipTableViewXXRow>();
        return r->cellList[static_cast<size_t>(item)].get();
    }

    RectTransform* window = nullptr;
    ScrollRect* scroll = nullptr;
    TableView* table = nullptr;
    TipTableViewXX* tip = nullptr;
};

TEST_F(TipWindowTest, TappingAnItemDeletesItsRowWithTheShrink) {
    EXPECT_EQ(table->totalCellCount(), 100);
    EXPECT_EQ(ItemText(0, 0), "I:500");
    EXPECT_EQ(ItemText(1, 2), "I:505");
    // Kept before the tap, because afterwards index 1 belongs to the row that moved up.
    SceneObject* rowOne = table->GetCells().at(1).get();
    auto tap = Pointer();
    Item(1, 1)->OnPointerClick(tap);
    EXPECT_EQ(TipTableViewXX::iSelectValue, 504);
    // The three items leave the data at the tap itself, before any frame has passed; the row's
    // object is switched off later, after its shrink.
    EXPECT_EQ(tip->tabViewItemData.size(), 297u);
    Frames(6);  // 0.1 s into the 0.2 s shrink
    EXPECT_LT(rowOne->transform()->localScale().x, 1.0f);
    Frames(30);
    EXPECT_FALSE(rowOne->activeSelf());
    EXPECT_EQ(table->totalCellCount(), 99);
    // Row 1 held 503 to 505, so the next row, starting at 506, takes its place.
    EXPECT_EQ(ItemText(1, 0), "I:506");
}

TEST_F(TipWindowTest, AddingTheThreeHundredAndFirstItemStartsARowAndScrollsOn) {
    const float y = scroll->content()->anchoredPosition().y;
    tip->OnAdd();
    EXPECT_EQ(tip->tabViewItemData.back().iNum, 601);
    // 300 items fill 100 rows exactly, so one more item needs row 101.
    EXPECT_EQ(table->totalCellCount(), 101);
    Frames(30);
    EXPECT_NEAR(scroll->content()->anchoredPosition().y, y + 130.0f, 1e-2f);
}

TEST_F(TipWindowTest, DeletingAShortLastRowRemovesOnlyItsItems) {
    tip->OnAdd();  // 301 items: row 100 holds one
    TipTableViewXX::iSelectValue = 0;
    // Rows count from 0, so row 100 starts at item 300, the only one it has. Removing a full three
    // would run past the end of the data.
    TipTableViewXX::iSelectRow = 100;
    NoticeMsg::Emit(E_Msg::CMDDeletRow, std::string());
    ASSERT_EQ(tip->tabViewItemData.size(), 300u);
    // 799 is 500 + 299, the last of the first 300 items, so the full row before it was left alone.
    EXPECT_EQ(tip->tabViewItemData.back().iNum, 799);
    EXPECT_EQ(table->totalCellCount(), 100);
}

}  // namespace
}  // namespace slg
