// A Lua screen built from the widgets: 2,000 rows in 250 titled sections of a TableViewX, filled by the
// script's refresh functions, flung with the mouse through the event system, and a pager variant
// turned by a drag. Pictures of the list mid-fling and of the pager are written beside the build
// (snapshots/ui_*.png) and checked by their pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "WidgetFixture.h"
#include "platform/lua/LuaState.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRasterizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "support/AssetFiles.h"
#include "ui/ScrollRectX.h"
#include "ui/TableViewX.h"
#include "ui/WidgetSound.h"

namespace slg {
namespace {

using namespace platform;

// Checks a TableViewX driven by a Lua script, from input through to pixels. The fixture builds the
// view, templates and optional pager, then runs this script, which places a section title at every
// eighth row (250 * 8 = 2000) and starts the table with functions that fill titles, rows and page
// changes. The tests move the list by drag or button, let frames pass, and compare the labels of
// live cells with their indexes. The script's globals refreshed, titled and pages carry the
// callback record back to C++.
constexpr const char* kScreenScript = R"(
refreshed = 0
titled = 0
pages = {}
local tv = view:GetComponent("TableViewX")
tv:InitTilteView(4)
for j = 0, 249 do tv:setTitlePosition(j, j * 8) end
tv:SetTitleFunc(function(title, index)
    titled = titled + 1
    title.transform:GetChild(0).gameObject:GetComponent("Text").text = "Section " .. (index + 1)
end)
tv:InitTableView(2000, function(cell, index)
    refreshed = refreshed + 1
    cell.transform:GetChild(0).gameObject:GetComponent("Text").text = "Row " .. index
end, 4, 0, function(cell, page) pages[#pages + 1] = page end)
)";

// The two colours lie far apart in every channel but green, so Count, with its tolerance of 8,
// cannot take a cell for a title.
const Color kCellColour(0.55f, 0.75f, 0.95f, 1.0f);
const Color kTitleColour(0.95f, 0.6f, 0.2f, 1.0f);

class LuaScreenTest : public test::WidgetFixture {
  protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        font_ = AssetRef<Font>(Font::Decode("DejaVuSans", test::ReadFile(test::LatinFontPath())));
    }
    void TearDown() override {
        // The table's fill functions belong to this state, which is let go before the base fixture
        // takes the scene down.
        state_.reset();
        WidgetFixture::TearDown();
    }

    // Makes a cell or title template with a text label as its first child. The script and LabelOf
    // both find the label with GetChild(0), so no other child may come before it.
    SceneObject* MakeRow(const std::string& name, Vector2 size, const Color& colour, int fontSize) {
        SceneObject* row = MakeTemplate(name, size);
        row->GetComponent<Image>()->SetColor(colour);
        RectTransform* labelRect = MakeRect("Label", row->transform(), {size.x - 20, size.y});
        auto* label = labelRect->gameObject()->AddComponent<Text>();
        label->SetFont(font_);
        label->SetFontSize(fontSize);
        label->SetColor(Color::black);
        return row;
    }

    // A 300 x 450 list at the screen's centre (x 250..550, y 75..525) on a dark backdrop.
    void BuildScreen(bool pager) {
        RectTransform* backdrop = MakeRect("Backdrop", canvas->transform(), {800, 600});
        backdrop->gameObject()->AddComponent<Image>()->SetColor(Color(0.15f, 0.15f, 0.18f, 1));
        // The backdrop covers the whole screen and must not take part in pointer hits.
        backdrop->gameObject()->GetComponent<Image>()->SetRaycastTarget(false);
        view = MakeView("List", {300, 450});
        view->gameObject()->GetComponent<Image>()->SetColor(Color(0.9f, 0.9f, 0.9f, 1));
        view->gameObject()->AddComponent<RectMask2D>();
        content = ContentOf(view);
        scroll = view->gameObject()->AddComponent<ScrollRectX>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        table = view->gameObject()->AddComponent<TableViewX>();
        // Both templates must be in place before the script runs, as InitTableView and the title
        // setup build from them.
        table->m_cell = MakeRow("Cell", {300, 40}, kCellColour, 20);
        table->m_title = MakeRow("Title", {300, 30}, kTitleColour, 18);
        if (pager) {
            // The pager fields are set before DoString too, because the table starts up inside the
            // script.
            table->isPageView = true;
            // The list ends 225 below the centre. Buttons centred at -265 and 40 high span -245 to
            // -285, clear of the list and still on the 600-high screen.
            previous = MakeRect("Previous", canvas->transform(), {60, 40}, {-120, -265})
                           ->gameObject()
                           ->AddComponent<Button>();
            previous->gameObject()->AddComponent<Image>()->SetColor(Color(0.3f, 0.8f, 0.4f, 1));
            next = MakeRect("Next", canvas->transform(), {60, 40}, {120, -265})
                       ->gameObject()
                       ->AddComponent<Button>();
            next->gameObject()->AddComponent<Image>()->SetColor(Color(0.3f, 0.8f, 0.4f, 1));
            label = MakeRect("Page", canvas->transform(), {140, 40}, {0, -265})
                        ->gameObject()
                        ->AddComponent<Text>();
            label->SetFont(font_);
            label->SetFontSize(24);
            label->SetColor(Color::white);
            table->pageLastButton = previous;
            table->pageNextButton = next;
            table->pageNumText = label;
        }
        state_ = std::make_unique<LuaState>();
        // The script reads view as soon as it runs, so the global comes first.
        state_->SetGlobal("view", ToValue(view->gameObject()));
        state_->DoString(kScreenScript, "screen");
        Frames(1);
    }

    long Global(const char* name) { return static_cast<long>(state_->GetGlobal(name).AsInt()); }

    // Every live cell and title shows what the script wrote for its index.
    void ExpectLabelsMatchIndexes() {
        // Rows are labelled from 0 and sections from 1, as the script writes them. A recycled cell
        // that was not refilled would still show its former row.
        for (const auto& [index, cell] : table->GetCells())
            EXPECT_EQ(LabelOf(cell.get()), "Row " + std::to_string(index));
        for (const auto& [index, title] : table->GetTitles())
            EXPECT_EQ(LabelOf(title.get()), "Section " + std::to_string(index + 1));
    }
    static std::string LabelOf(SceneObject* row) {
        return row->transform()->GetChild(0)->gameObject()->GetComponent<Text>()->text();
    }

    // Draws the screen, writes it to snapshots/<name>.png, and returns it.
    std::shared_ptr<RenderTexture> Snapshot(const std::string& name) {
        auto screen = RenderTexture::Make(800, 600);
        // Starts from opaque black, so pixels the canvas does not cover have a known colour.
        screen->Clear(Color32(0, 0, 0, 255));
        CanvasRasterizer::DrawOverlays(*screen);
        const auto png = CanvasRasterizer::EncodePNG(*screen);
        const std::filesystem::path folder = std::filesystem::path(SLG_TEST_BINARY_DIR) / "snapshots";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the function returns.
        std::ofstream(folder / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return screen;
    }

    // Pixels of a colour (within 8 per channel) in the screen rows y0..y1 (image rows), x0..x1.
    static int Count(const RenderTexture& image, const Color& colour, int x0, int x1, int y0, int y1) {
        // Converts to 8-bit channels once, so expected and drawn colours are compared on the same
        // scale.
        const Color32 c(colour);
        int n = 0;
        // The upper bounds are not included: 250 to 550 covers 300 columns.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Color32 p = image.GetPixel(x, y);
                if (std::abs(p.r - c.r) <= 8 && std::abs(p.g - c.g) <= 8 && std::abs(p.b - c.b) <= 8) ++n;
            }
        return n;
    }

    AssetRef<Font> font_;
    std::unique_ptr<LuaState> state_;
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRectX* scroll = nullptr;
    TableViewX* table = nullptr;
    Button* previous = nullptr;
    Button* next = nullptr;
    Text* label = nullptr;
};

TEST_F(LuaScreenTest, AFlingThroughTwoThousandTitledRowsRecyclesAndKeepsEveryLabelRight) {
    BuildScreen(false);
    EXPECT_GT(Global("refreshed"), 0);
    EXPECT_GT(Global("titled"), 0);
    ExpectLabelsMatchIndexes();
    // Both ends lie inside the list, and 300 units in 5 steps leave enough speed for a glide after
    // release.
    Drag({400, 150}, {400, 450}, 5);  // a quick flick upwards: the list runs down
    Frames(8);
    // Read after 8 free frames, so a high value shows the list is still gliding when the labels
    // and the picture are checked.
    const float speed = scroll->velocity().y;
    EXPECT_GT(speed, 500.0f);
    EXPECT_GT(table->startIndex(), 5);
    ExpectLabelsMatchIndexes();
    auto image = Snapshot("ui_titled_list_mid_fling");
    // Inside the list: cells and at least one section title; outside it: only the backdrop.
    EXPECT_GT(Count(*image, kCellColour, 250, 550, 75, 525), 20000);
    // One title covers 300 x 30 = 9000 pixels, so 2000 still passes when its text hides some or
    // the list's edge cuts it.
    EXPECT_GT(Count(*image, kTitleColour, 250, 550, 75, 525), 2000);
    // The counted strips stop 10 pixels short of the list's sides at 250 and 550.
    EXPECT_EQ(Count(*image, kCellColour, 0, 240, 0, 600), 0);
    EXPECT_EQ(Count(*image, kCellColour, 560, 800, 0, 600), 0);
    // Taken in mid-glide, as the base for the comparison once the list has stopped.
    const int childrenMidFling = content->childCount();
    Frames(120);  // the glide ends
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    ExpectLabelsMatchIndexes();
    // Recycling: the objects stay few, whatever the distance.
    EXPECT_LE(content->childCount(), childrenMidFling + 4);
    // One object per row and title would make 2250 children.
    EXPECT_LT(content->childCount(), 40);
}

TEST_F(LuaScreenTest, ThePagerTurnsByButtonAndByDragAndTellsTheScript) {
    BuildScreen(true);
    // 181 full pages hold 1991 rows, and the last 9 need one more.
    EXPECT_EQ(table->pageCount(), 182);  // 11 rows a page
    // The pager opens on the highest number, and the numbers fall as it moves down the list.
    EXPECT_EQ(label->text(), "182/182");
    // Clears sounds logged so far, so the count below covers just the two turns.
    WidgetSound::ClearPlayed();
    previous->onClick().Invoke();
    // Gives the turn time to finish before the label is read and the next drag begins.
    Frames(40);
    EXPECT_EQ(label->text(), "181/182");
    Drag({400, 200}, {400, 400}, 6);  // up by 200: one page further down the list
    Frames(40);
    EXPECT_EQ(label->text(), "180/182");
    // Two turns, one by button and one by drag, log a single sound between them.
    EXPECT_EQ(WidgetSound::played().size(), 1u);
    // Page 180 has index 179, and indexes run from 0 to 181, so the position is 179 / 181.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 179.0f / 181.0f, 1e-3f);
    const Value pages = state_->GetGlobal("pages");
    // An assertion, not an expectation, because back() on an empty list is undefined. More than
    // three calls are allowed.
    ASSERT_GE(pages.AsList().size(), 3u);
    // The script receives the index counted from 0, one less than the number in the label.
    EXPECT_EQ(pages.AsList().back().AsInt(), 179);
    ExpectLabelsMatchIndexes();
    auto image = Snapshot("ui_pager");
    EXPECT_GT(Count(*image, kCellColour, 250, 550, 75, 525), 20000);
    // One button covers 60 x 40 = 2400 pixels, so more than 3000 takes both.
    EXPECT_GT(Count(*image, Color(0.3f, 0.8f, 0.4f, 1), 200, 600, 0, 600), 3000);  // both buttons shown
}

}  // namespace
}  // namespace slg
