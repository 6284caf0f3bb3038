// The widgets from a script's side: a list view whose refresh function sets each item's length, a
// scroll container configured through its properties, and button behaviours wired with Lua functions.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "ui/BtnStateControl.h"
#include "ui/ListView.h"
#include "ui/RepeatButton.h"
#include "ui/ScrollRectX.h"
#include "ui/TableViewX.h"

namespace slg {
namespace {

using namespace platform;

// Sets up widgets in C++, hands them to a Lua chunk through globals, lets the chunk configure
// them, then checks the C++ side against what the script asked for. The chunk leaves its results
// in globals because its locals are gone once Run returns. One Lua state serves a whole test, and
// TearDown ends it before the fixture's own teardown. Functions given to widgets are counted by
// that state, so the last test clears them before disposing of it.
class LuaWidgetsTest : public test::WidgetFixture {
  protected:
    // Left to the member's destructor, the state would outlive the base teardown, since a fixture
    // is destroyed after TearDown has run.
    void TearDown() override {
        lua_.reset();
        WidgetFixture::TearDown();
    }
    void Run(const char* code) { lua_->DoString(code); }
    std::unique_ptr<LuaState> lua_ = std::make_unique<LuaState>();
};

TEST_F(LuaWidgetsTest, AListViewFilledByAScriptThatSetsEachLength) {
    RectTransform* view = MakeView("List", {200, 300});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->SetContent(ContentOf(view));
    scroll->SetHorizontal(false);
    auto* list = view->gameObject()->AddComponent<ListView>();
    list->m_cell = MakeTemplate("Cell", {200, 50});
    lua_->SetGlobal("view", ToValue(view->gameObject()));
    Run(R"(
        list = view:GetComponent("ListView")
        list:InitTableView(50, function(cell, index) list:UpdateCellSize(index, 20 + (index % 5) * 10) end, 0, 0, 5, 0)
        top = list:IsTop()
        total = list:GetTotalSize(50)
        live = #list:GetCells()
    )");
    // The cells made set their items' lengths; the others keep the template's 50.
    float expected = 0.0f;
    // An item's length depends on whether its cell was made. Item 3 gets 20 + 3 * 10 = 50, the
    // same as the template, while item 4 gets 60 if made and keeps 50 if not.
    for (int i = 0; i < 50; ++i) {
        const bool made = list->GetCells().contains(i);
        EXPECT_FLOAT_EQ(list->cellSize(i), made ? 20.0f + static_cast<float>(i % 5) * 10.0f : 50.0f) << i;
        // The spacing of 5 passed to InitTableView counts after the last item too, so fifty items
        // add 250 to the total.
        expected += list->cellSize(i) + 5.0f;
    }
    EXPECT_NEAR(lua_->GetGlobal("total").AsDouble(), expected, 1e-3);
    EXPECT_TRUE(lua_->GetGlobal("top").AsBool());
    EXPECT_EQ(lua_->GetGlobal("live").AsInt(), static_cast<int64_t>(list->GetCells().size()));
    // GetTotalSize(50) covered items 0 to 49, so with a cell's own index it covers the items
    // before that cell. The further 5 moves each cell down, which is towards negative y.
    for (const auto& [index, cell] : list->GetCells())
        EXPECT_FLOAT_EQ(cell->GetComponent<RectTransform>()->anchoredPosition().y,
                        -(list->GetTotalSize(index) + 5.0f));
}

TEST_F(LuaWidgetsTest, ScriptsConfigureTheScrollContainerAndWireButtons) {
    RectTransform* view = MakeView("List", {200, 300});
    auto* scroll = view->gameObject()->AddComponent<ScrollRectX>();
    RectTransform* buttonRect = MakeRect("Button", canvas->transform(), {100, 60}, {0, 250});
    buttonRect->gameObject()->AddComponent<Image>();
    buttonRect->gameObject()->AddComponent<Button>();
    buttonRect->gameObject()->AddComponent<RepeatButton>();
    buttonRect->gameObject()->AddComponent<BtnStateControl>();
    lua_->SetGlobal("view", ToValue(view->gameObject()));
    lua_->SetGlobal("button", ToValue(buttonRect->gameObject()));
    Frames(1);  // the components start
    Run(R"(
        local s = view:GetComponent("ScrollRectX")
        s.inertiaMaxTime = 0.5
        s.movementType = ScrollRect.MovementType.Clamped
        s.horizontal = false
        clicks = 0
        local repeat_ = button:GetComponent("RepeatButton")
        repeat_.onClick:AddListener(function() clicks = clicks + 1 end)
        button:GetComponent("BtnStateControl"):StartBtnStateControl()
    )");
    EXPECT_FLOAT_EQ(scroll->inertiaMaxTime, 0.5f);
    EXPECT_EQ(scroll->movementType(), ScrollRect::MovementType::Clamped);
    EXPECT_FALSE(scroll->horizontal());
    EXPECT_FALSE(buttonRect->gameObject()->GetComponent<Button>()->interactable());
    // The button's centre is 250 above the middle of the screen at (400, 300), so this point is
    // the centre of its 100 by 60 area.
    Input::FeedMousePosition({400, 550});
    // Press and release each get a step of their own, so they arrive as two changes of the
    // button's state.
    Input::FeedMouseButton(0, true);
    Step(kFrame);
    Input::FeedMouseButton(0, false);
    Step(kFrame);
    // The tap comes two frames after the script ran, within the guard time, and still counts
    // because the listener sits on RepeatButton and not on Button.
    EXPECT_EQ(lua_->GetGlobal("clicks").AsInt(), 1);
    Frames(20);  // the double-tap guard (0.2 s) is over
    EXPECT_TRUE(buttonRect->gameObject()->GetComponent<Button>()->interactable());
    Run("button:GetComponent('RepeatButton'):RemoveAddListener()");
}

TEST_F(LuaWidgetsTest, TheLuaHostsTeardownDropsTheScriptFunctionsTheWidgetsHold) {
    RectTransform* view = MakeView("List", {200, 300});
    auto* scroll = view->gameObject()->AddComponent<ScrollRectX>();
    scroll->SetContent(ContentOf(view));
    scroll->SetHorizontal(false);
    auto* table = view->gameObject()->AddComponent<TableViewX>();
    table->m_cell = MakeTemplate("Cell", {200, 50});
    auto* list = MakeView("Other", {200, 300})->gameObject()->AddComponent<ListView>();
    lua_->SetGlobal("table", ToValue(table));
    lua_->SetGlobal("list", ToValue(list));
    Run(R"(
        made = 0
        table:InitTilteView(10)
        table:SetTitleFunc(function() end)
        table:InitTableView(20, function() made = made + 1 end, 10, 0, function() end)
        list:InitTableView(5, function() end, 0, 0, 0, 0)
    )");
    // Shows that the script functions were really called and held; without these two checks the
    // zero count below could pass with nothing to drop.
    EXPECT_GT(lua_->GetGlobal("made").AsInt(), 0);
    EXPECT_GT(lua_->NativeFunctionRefCount(), 0);
    // The references go while the state is still alive, and Dispose follows with none left.
    LuaInitGlobal::ClearNativeRef();
    EXPECT_EQ(lua_->NativeFunctionRefCount(), 0);
    EXPECT_NO_THROW(lua_->Dispose());
}

}  // namespace
}  // namespace slg
