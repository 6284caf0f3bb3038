// Canvases, scalers, groups and the layout system on real scene objects.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "UiTestFonts.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/GridLayoutGroup.h"
#include "platform/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/layout/LayoutElement.h"
#include "platform/ui/layout/LayoutUtility.h"

namespace slg::platform {
namespace {

// Builds small object trees on a canvas, changes component settings and checks the rectangles,
// scales and lookups that result. The fixture class adds nothing of its own, so every helper, such
// as MakeCanvas, MakeRect and Step, comes from UiFixture. Scaler, layout group and fitter results
// are read after a Step(), which runs the frame that applies them, while the canvas group queries
// and the canvas on a plain object are checked with no frame in between. Expected positions are
// worked out by hand from an 800 x 600 screen, whereas label widths are measured with a separate
// TextGenerator, since they depend on the font.
class CanvasLayoutTest : public test::UiFixture {};

// One row of the scaler table. The rows for Expand and Shrink leave match at 0, as their expected
// scale is simply the smaller or the larger of the two ratios.
struct ScalerCase {
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float expectedScale;
};

TEST_F(CanvasLayoutTest, ScalerFitsTheReferenceResolutionToTheScreen) {
    // Screen 800 x 600 against a 1280 x 720 reference: width ratio 0.625, height ratio 0.8333.
    const ScalerCase cases[] = {
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 0.625f},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 600.0f / 720.0f},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(0.625f * 600.0f / 720.0f)},
        {CanvasScaler::ScreenMatchMode::Expand, 0.0f, 0.625f},
        {CanvasScaler::ScreenMatchMode::Shrink, 0.0f, 600.0f / 720.0f},
    };
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    auto* rect = canvas->gameObject()->GetComponent<RectTransform>();
    for (const ScalerCase& c : cases) {
        SCOPED_TRACE(c.match);
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        Step();
        // Match 0.5 expects the geometric mean of the ratios, not the average: sqrt(0.625 *
        // 0.8333) is about 0.7217, which makes the root about 1108.5 x 831.4 units.
        EXPECT_NEAR(canvas->scaleFactor(), c.expectedScale, 1e-4f);
        // The root rectangle covers the screen in canvas units, centred on it.
        EXPECT_NEAR(rect->rect().width, 800.0f / c.expectedScale, 1e-2f);
        EXPECT_NEAR(rect->rect().height, 600.0f / c.expectedScale, 1e-2f);
        EXPECT_TRUE(rect->position() == Vector3(400, 300, 0));
        EXPECT_NEAR(rect->lossyScale().x, c.expectedScale, 1e-4f);
    }
    // A screen turned to portrait re-fits on the next frame.
    Screen::SetResolution(600, 800);
    // The loop ends in Shrink mode, which would pick 800 / 720 here, so width matching has to be
    // put back to get 600 / 1280 = 0.46875.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 0.0f;
    Step();
    EXPECT_NEAR(canvas->scaleFactor(), 600.0f / 1280.0f, 1e-4f);
    EXPECT_TRUE(rect->position() == Vector3(300, 400, 0));
}

TEST_F(CanvasLayoutTest, CanvasGroupsCombineUpToOneThatIgnoresItsParents) {
    Canvas* canvas = MakeCanvas();
    RectTransform* outer = MakeRect("outer", canvas->transform());
    RectTransform* middle = MakeRect("middle", outer);
    RectTransform* inner = MakeRect("inner", middle);
    auto* g1 = outer->gameObject()->AddComponent<CanvasGroup>();
    auto* g2 = middle->gameObject()->AddComponent<CanvasGroup>();
    g1->SetAlpha(0.5f);
    g2->SetAlpha(0.4f);
    // The object asked about has no group itself; the walk up its parents multiplies what it
    // meets, 0.4 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(CanvasGroup::GetInheritedAlpha(inner->gameObject()), 0.2f);
    g1->SetInteractable(false);
    g1->SetBlocksRaycasts(false);
    // The middle group still has its defaults, so one refusing group anywhere up the chain is
    // enough to turn the answer false.
    EXPECT_FALSE(CanvasGroup::GroupsAllowInteraction(inner->gameObject()));
    EXPECT_FALSE(CanvasGroup::GroupsBlockRaycasts(inner->gameObject()));
    // The ignoring group still counts itself but ends the walk there, which drops the outer
    // group's alpha and both of its refusals.
    g2->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::GetInheritedAlpha(inner->gameObject()), 0.4f);
    EXPECT_TRUE(CanvasGroup::GroupsAllowInteraction(inner->gameObject()));
    EXPECT_TRUE(CanvasGroup::GroupsBlockRaycasts(inner->gameObject()));
    // A disabled group is passed over together with its ignore flag, so the walk reaches the outer
    // group again and finds 0.5 alone.
    g2->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::GetInheritedAlpha(inner->gameObject()), 0.5f);
    // Alpha is held to at most 1, so 3 is stored as 1.
    g1->SetAlpha(3.0f);
    EXPECT_FLOAT_EQ(g1->alpha(), 1.0f);
}

TEST_F(CanvasLayoutTest, VerticalGroupStacksChildrenAndTheFitterSizesIt) {
    Canvas* canvas = MakeCanvas();
    RectTransform* list = MakeRect("list", canvas->transform(), {200, 10});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10.0f;
    // The order is left, right, top, bottom, as the checks below show: rows start 4 in and 5 down,
    // and lose 4 + 6 of the width.
    group->SetPadding({4, 6, 5, 3});
    group->childForceExpandHeight = false;
    auto* fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    const float heights[] = {30, 50, 20};
    std::vector<RectTransform*> rows;
    for (float h : heights) {
        RectTransform* row = MakeRect("row", list, {10, 10});
        row->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(h);
        rows.push_back(row);
    }
    // An ignored child takes no room.
    RectTransform* ignored = MakeRect("badge", list, {10, 10});
    ignored->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    Step();
    // The sum is 128. Spacing goes between rows only, so three rows have two gaps, and the ignored
    // child adds neither height nor a gap.
    EXPECT_FLOAT_EQ(list->rect().height, 5 + 30 + 10 + 50 + 10 + 20 + 3);
    float top = 5.0f;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Corner 0 is the bottom left and corner 1 the top left, so tops are compared through 1
        // and left edges through 0. The expected tops are 5, 45 and 105.
        const auto corners = rows[i]->GetWorldCorners();
        const auto listCorners = list->GetWorldCorners();
        // Measured from the list's top edge, in world units (the canvas scale is 1).
        EXPECT_NEAR(listCorners[1].y - corners[1].y, top, 1e-3f) << i;
        EXPECT_NEAR(rows[i]->rect().height, heights[i], 1e-4f);
        // Widths are controlled and expanded to the inner width.
        EXPECT_NEAR(rows[i]->rect().width, 200.0f - 4 - 6, 1e-4f);
        EXPECT_NEAR(corners[0].x - listCorners[0].x, 4.0f, 1e-3f);
        top += heights[i] + 10.0f;
    }
    EXPECT_TRUE(ignored->sizeDelta() == Vector2(10, 10));
    // A deactivated row leaves the layout on the next frame.
    rows[1]->gameObject()->SetActive(false);
    Step();
    // Both the row's 50 and one gap of 10 go, leaving 68.
    EXPECT_FLOAT_EQ(list->rect().height, 5 + 30 + 10 + 20 + 3);
}

TEST_F(CanvasLayoutTest, HorizontalGroupSharesExtraSpaceByFlexibleWidth) {
    Canvas* canvas = MakeCanvas();
    RectTransform* bar = MakeRect("bar", canvas->transform(), {400, 50});
    auto* group = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // With forced expansion off, only flexible widths share out the spare room, so the cell with
    // flexible 0 keeps its preferred 100.
    group->childForceExpandWidth = false;
    group->spacing = 0.0f;
    const float preferred[] = {100, 50, 50};
    const float flexible[] = {0, 1, 3};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) {
        RectTransform* cell = MakeRect("cell", bar);
        auto* e = cell->gameObject()->AddComponent<LayoutElement>();
        e->SetPreferredWidth(preferred[i]);
        e->SetFlexibleWidth(flexible[i]);
        cells.push_back(cell);
    }
    Step();
    // 200 units to spare, shared 1 : 3.
    EXPECT_NEAR(cells[0]->rect().width, 100.0f, 1e-3f);
    // Each flexible unit is worth 200 / 4 = 50, so this cell gets 50 + 50 and the next 50 + 150.
    EXPECT_NEAR(cells[1]->rect().width, 100.0f, 1e-3f);
    EXPECT_NEAR(cells[2]->rect().width, 200.0f, 1e-3f);
    // The last cell's left edge is at 100 + 100 = 200. The anchored position refers to the pivot,
    // so the pivot's share of the 200 width is added: a pivot of 0.5 gives 300.
    EXPECT_NEAR(cells[2]->anchoredPosition().x, 200.0f + 200.0f * cells[2]->pivot().x, 1e-3f);
    // The group reports its children's sums, 100 + 50 + 50 and 0 + 1 + 3, whatever the bar's
    // actual width of 400.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(bar), 200.0f);
    EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleWidth(bar), 4.0f);
}

TEST_F(CanvasLayoutTest, GridPlacesCellsRowByRowFromTheChosenCorner) {
    Canvas* canvas = MakeCanvas();
    RectTransform* grid = MakeRect("grid", canvas->transform(), {400, 400});
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {50, 40};
    layout->spacing = {10, 5};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 3;
    layout->startCorner = GridLayoutGroup::Corner::UpperRight;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("cell", grid));
    Step();
    for (int i = 0; i < 5; ++i) {
        // Cells 0, 1 and 2 take columns 2, 1 and 0, and cell 3 starts the next row at column 2
        // again.
        const int column = 2 - i % 3;  // from the right
        const int row = i / 3;
        const Rect r = cells[static_cast<size_t>(i)]->rect();
        EXPECT_FLOAT_EQ(r.width, 50.0f);
        const auto corners = cells[static_cast<size_t>(i)]->GetWorldCorners();
        const auto g = grid->GetWorldCorners();
        // The pitch is cell plus spacing, 50 + 10 across and 40 + 5 down. Offsets count from the
        // grid's left edge, so the 170-wide block stays at the left of the 400-wide grid; the
        // start corner changes only the filling order.
        EXPECT_NEAR(corners[1].x - g[1].x, column * 60.0f, 1e-3f) << i;
        EXPECT_NEAR(g[1].y - corners[1].y, row * 45.0f, 1e-3f) << i;
    }
    // Five cells in three columns need two rows, with one gap between them: 85.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(grid), 2 * 40 + 5);
}

TEST_F(CanvasLayoutTest, FitterSizesALabelToItsText) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("label", canvas->transform(), {10, 10});
    auto* text = rect->gameObject()->AddComponent<Text>();
    text->SetFont(test::LatinFont());
    text->SetFontSize(20);
    text->SetText("Fit me to the text");
    auto* fitter = rect->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Step();
    const float width = rect->rect().width;
    EXPECT_FLOAT_EQ(width,
                    TextGenerator().GetPreferredWidth("Fit me to the text", text->GetGenerationSettings({})));
    // One line at size 20 fits between these bounds; a label wrapped onto a second line would be
    // taller than 30.
    EXPECT_GT(rect->rect().height, 20.0f);
    EXPECT_LT(rect->rect().height, 30.0f);
    text->SetText("Fit me to the text, and longer");
    Step();
    EXPECT_GT(rect->rect().width, width);
    // Under a scaled canvas the label is laid out in screen pixels and sized in canvas units.
    canvas->SetScaleFactor(2.0f);
    Step();
    // The generator measures in screen pixels, so at scale 2 a text 300 pixels wide needs a
    // rectangle of 150 units.
    EXPECT_NEAR(rect->rect().width,
                TextGenerator().GetPreferredWidth(text->text(), text->GetGenerationSettings({})) / 2.0f,
                1e-3f);
    const auto& mesh = text->mesh();
    // The longer text has 24 characters besides its spaces, at four vertices each: 96.
    EXPECT_EQ(mesh.currentVertCount(), 4 * 24);  // the visible characters, spaces draw nothing
    // Vertices must be back in canvas units, measured from the middle of the rectangle. Left in
    // pixels they would reach about twice as far and break the bound, which allows one unit of
    // slack.
    for (const UIVertex& v : mesh.vertices())
        EXPECT_LE(std::fabs(v.position.x), rect->rect().width / 2.0f + 1.0f);
}

TEST_F(CanvasLayoutTest, ALabelFindsTheLinkUnderAScreenPoint) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect("label", canvas->transform(), {400, 40});
    auto* text = rect->gameObject()->AddComponent<Text>();
    text->SetFont(test::LatinFont());
    text->SetFontSize(20);
    text->SetAlignment(TextAnchor::MiddleLeft);
    // One link id is bare and the other quoted; the quotes are not part of the id read back below.
    text->SetText("Visit <link=shop>the shop</link> or <link=\"map:12\">the map</link>");
    Step();
    const auto& gen = text->cachedTextGenerator();
    // Stops the test here if a link is missing, because both entries are indexed below.
    ASSERT_EQ(gen.links().size(), 2u);
    // The centre of a character, in screen pixels (the canvas covers the screen 1:1).
    auto screenOf = [&](int index) {
        const UICharInfo& c = gen.characters()[static_cast<size_t>(index)];
        // The cursor position is the character's top left, so the point moves right by half its
        // width and down by 10, half the font size of 20.
        const Vector3 world =
            rect->TransformPoint(Vector3(c.cursorPos.x + c.charWidth / 2, c.cursorPos.y - 10, 0));
        return Vector2(world.x, world.y);
    };
    const int shopIndex = text->FindLinkAt(screenOf(gen.links()[0].startCharIdx + 2), nullptr);
    EXPECT_EQ(shopIndex, 0);
    EXPECT_EQ(text->GetLinkID(shopIndex), "shop");
    // The character just before the end index still belongs to the link.
    EXPECT_EQ(text->GetLinkID(text->FindLinkAt(screenOf(gen.links()[1].endCharIdx - 1), nullptr)), "map:12");
    EXPECT_EQ(text->FindLinkAt(screenOf(1), nullptr), -1);  // "Visit"
    // A point off the label altogether gives the same -1 as plain text within it.
    EXPECT_EQ(text->FindLinkAt({10, 10}, nullptr), -1);
}

TEST_F(CanvasLayoutTest, ACanvasOnAPlainObjectGetsARectangleOverTheScreen) {
    SceneObject* object = SceneObject::Create("Plain");
    object->AddComponent<Canvas>();
    auto* rect = object->GetComponent<RectTransform>();
    // The rectangle must exist as soon as the canvas is added, before any frame has run.
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(rect->rect().size() == Vector2(800, 600));
    // The rectangle is the object's one transform, not a second one beside it.
    EXPECT_EQ(object->transform(), rect);
}

}  // namespace
}  // namespace slg::platform
