// Underlined links on real fonts: underline objects and geometry across wrapped lines, press feedback,
// link hit tests at character boundaries, underscore rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "TextWidgetFixture.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/events/PointerEventData.h"
#include "ui/ClickRichText.h"
#include "ui/LinkText.h"
#include "ui/UnderLineText.h"

namespace slg {
namespace {

using platform::Vector2;
using test::ChineseTestFont;
using test::LatinTestFont;

// Compares link and underline widgets with the layout data of the label they decorate, so most
// expected positions follow the real font instead of fixed numbers. MakeLink builds a label with a
// LinkText and takes two steps, since the underlines can be made only after the label has its
// lines. Each underline is an image with a texture of its own, and the tests read length,
// thickness, colour and press feedback from that texture. ClickRichText and UnderLineText are
// added straight to a label and checked through their callback and their row of underscores.
class RichTextTest : public test::TextWidgetFixture {
  protected:
    // Each call points label at the new text, so a test that makes several links can reach only
    // the latest label through it. The colour is set before the steps because the underline
    // textures are filled with it.
    LinkText* MakeLink(const std::string& text, int fontSize, Vector2 size = {400, 200},
                       platform::AssetRef<platform::Font> font = LatinTestFont()) {
        platform::Canvas* canvas = MakeCanvas();
        label = MakeLabel<platform::Text>(canvas->transform(), size, text, font, fontSize);
        label->SetColor(platform::Color(0.2f, 0.4f, 1.0f, 1.0f));
        auto* link = label->gameObject()->AddComponent<LinkText>();
        Step();  // starts and lays the label out
        Step();  // makes the underlines
        return link;
    }
    // Needs an image whose sprite and texture exist, so it is for use after the underlines are
    // made. The reference is to the live texture, so later changes of its pixels show through it.
    static platform::Texture2D& TextureOf(platform::Image& image) { return *image.sprite()->texture().get(); }

    platform::Text* label = nullptr;
};

TEST_F(RichTextTest, OneUnderlinePerLineNamedInOrderThickAsATenthOfTheFontSize) {
    LinkText* link = MakeLink("first line\nsecond\nthird one", 24);
    ASSERT_TRUE(link->_isInitUnderline);
    ASSERT_EQ(link->_lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        platform::Image* image = link->_lines[i].get();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->gameObject()->name(), "underline" + std::to_string(i));
        EXPECT_EQ(image->transform()->parent(), label->transform());
        EXPECT_EQ(TextureOf(*image).height(), 2);
        EXPECT_EQ(TextureOf(*image).GetPixel32(0, 0), platform::Color32(label->color()));
    }
    // The thickness is a tenth of the font size rounded down, but at least 1: 24 gives 2, 35 gives
    // 3, and 8 gives 1 instead of 0.
    for (const auto& [size, thickness] : std::map<int, int>{{8, 1}, {35, 3}}) {
        LinkText* other = MakeLink("x y", size);
        ASSERT_EQ(other->_lines.size(), 1u);
        EXPECT_EQ(TextureOf(*other->_lines[0]).height(), thickness) << size;
    }
}

TEST_F(RichTextTest, UnderlinesCoverEachWrappedLineToItsLastGlyph) {
    LinkText* link = MakeLink("mmm www mmm www mmm www mmm", 24, {160, 200});
    const auto& lines = label->cachedTextGenerator().lines();
    ASSERT_GE(lines.size(), 3u);
    ASSERT_EQ(link->_lines.size(), lines.size());
    // The ink of each line, from the label's own glyph quads.
    const auto& verts = label->cachedTextGenerator().verts();
    // A vertex belongs to a line if it lies at or below the line's top and above top less height,
    // as y falls down the page. The range leaves out its lower end, so a vertex on the border of
    // two touching lines is counted once.
    for (size_t l = 0; l < lines.size(); ++l) {
        const float top = lines[l].topY;
        float inkLeft = 1e9f;
        float inkRight = -1e9f;
        for (const auto& v : verts)
            if (v.position.y <= top && v.position.y > top - static_cast<float>(lines[l].height)) {
                inkLeft = std::min(inkLeft, v.position.x);
                inkRight = std::max(inkRight, v.position.x);
            }
        platform::Image* image = link->_lines[l].get();
        // The anchored x is taken as the underline's left edge, in the same space as the glyph
        // vertices, and the texture's width in pixels as its length in units.
        const float left = image->rectTransform()->anchoredPosition().x;
        const float right = left + static_cast<float>(TextureOf(*image).width());
        EXPECT_LE(left, inkLeft + 1.0f) << l;
        EXPECT_GE(right, inkRight - 1.0f) << l;  // the last glyph's advance is included
        EXPECT_LE(right, inkRight + 4.0f) << l;  // and the space the line broke after is not
    }
}

TEST_F(RichTextTest, EmptyAndOneCharacterLinesDoNotBreakTheUnderlines) {
    LinkText* link = MakeLink("i\n\nChinese 中", 24, {400, 200}, ChineseTestFont());
    ASSERT_TRUE(link->_isInitUnderline);
    // The empty middle line gets none; the others keep their line's number.
    ASSERT_EQ(link->_lines.size(), 2u);
    EXPECT_EQ(link->_lines[0]->gameObject()->name(), "underline0");
    // A line of one narrow letter must still give a texture at least one pixel wide.
    EXPECT_GE(TextureOf(*link->_lines[0]).width(), 1);
    EXPECT_EQ(link->_lines[1]->gameObject()->name(), "underline2");
    LinkText* empty = MakeLink("", 24);
    EXPECT_TRUE(empty->_lines.empty());
}

TEST_F(RichTextTest, LengthsAreInCanvasUnitsOfTheTipLayersScreenScale) {
    // Measured before any tip layer exists, so this width is the unscaled one to compare with.
    LinkText* plain = MakeLink("march home", 24);
    const int width = TextureOf(*plain->_lines[0]).width();
    // The tip layer sits under the screen canvas's root, whose scale is the canvas scale.
    auto* root = platform::SceneObject::Create("ScreenRoot");
    root->transform()->SetLocalScale(platform::Vector3(2, 2, 2));
    auto* tipObject = platform::SceneObject::Create("TipLayer");
    // Passing false keeps the child's local scale of 1, so its world scale becomes the root's 2.
    // Keeping the world transform would have left it at 1.
    tipObject->transform()->SetParent(root->transform(), false);
    platform::Component* tip = tipObject->AddComponent("TipLayer");
    ASSERT_TRUE(tip);
    const auto* instance = platform::Reflect::FindClass("TipLayer")->FindStatic("Instance");
    instance->set(nullptr, platform::Value(static_cast<platform::Object*>(tip)));
    LinkText* scaled = MakeLink("march home", 24);
    EXPECT_FLOAT_EQ(scaled->scaleX, 2.0f);
    // Twice the scale means half the length in canvas units. The tolerance of 1 covers the
    // rounding of both widths to whole pixels.
    EXPECT_NEAR(TextureOf(*scaled->_lines[0]).width(), width / 2, 1);
    // The static instance outlives this test, so leaving it set would let the scale reach links
    // made in later tests.
    instance->set(nullptr, platform::Value());
}

TEST_F(RichTextTest, PressDimsTheUnderlinesAndReleaseRestoresThemExactly) {
    LinkText* link = MakeLink("tap here", 24);
    ASSERT_EQ(link->_lines.size(), 1u);
    platform::Texture2D& texture = TextureOf(*link->_lines[0]);
    const uint8_t rest = texture.GetPixel32(0, 0).a;
    platform::PointerEventData data(nullptr);
    // Several rounds show that release puts back the stored alpha and does not divide it back: 255
    // * 0.7 is cut to 178, and 178 / 0.7 gives only 254, a loss that would grow with each press.
    for (int round = 0; round < 3; ++round) {
        link->OnPointerDown(data);
        EXPECT_NEAR(texture.GetPixel32(1, 1).a, rest * 0.7f, 1.0f);
        link->OnPointerUp(data);
        EXPECT_EQ(texture.GetPixel32(1, 1).a, rest);
    }
    int clicks = 0;
    link->SetClickEvent([&] { ++clicks; });
    // The click goes through a Button on the label's own object, which the test does not add
    // itself.
    link->GetComponent<platform::Button>()->onClick().Invoke();
    EXPECT_EQ(clicks, 1);
}

TEST_F(RichTextTest, LinkHitsAtCharacterBoundaries) {
    platform::Canvas* canvas = MakeCanvas();
    auto* text = MakeLabel<platform::Text>(canvas->transform(), {400, 60},
                                           "Open <link=mail42>the mail</link> now", LatinTestFont(), 24);
    auto* click = text->gameObject()->AddComponent<ClickRichText>();
    Step();
    const auto& generator = text->cachedTextGenerator();
    ASSERT_EQ(generator.links().size(), 1u);
    const auto& chars = generator.characters();
    const auto& first = chars[static_cast<size_t>(generator.links()[0].startCharIdx)];
    // The end index is one past the link's last character, hence the minus one.
    const auto& last = chars[static_cast<size_t>(generator.links()[0].endCharIdx - 1)];
    // The cursor position is at the top of the line, so 10 units lower falls within the height of
    // the 24-point text.
    const float y = first.cursorPos.y - 10.0f;
    auto clickAt = [&](float x) {
        platform::PointerEventData data(nullptr);
        data.position = Vector2(400.0f + x, 300.0f + y);  // the label is centred on the screen
        click->OnPointerClick(data);
    };
    clickAt(first.cursorPos.x + 1.0f);  // no callback yet: nothing happens
    std::vector<std::string> ids;
    click->setluaAction = [&](std::string id) { ids.push_back(std::move(id)); };
    clickAt(first.cursorPos.x + 1.0f);                  // inside the link's first letter
    clickAt(first.cursorPos.x - 1.0f);                  // the space before it
    clickAt(last.cursorPos.x + last.charWidth - 1.0f);  // inside its last letter
    clickAt(last.cursorPos.x + last.charWidth + 1.0f);  // the space after it
    clickAt(chars[1].cursorPos.x + 1.0f);               // plain text
    // Of the five clicks made with the callback set, the first and third are inside the link; the
    // others miss it, two of them by a single unit.
    EXPECT_EQ(ids, (std::vector<std::string>{"mail42", "mail42"}));
}

TEST_F(RichTextTest, UnderscoresCoverTheLabelRoundedToEven) {
    // Halves go to the even number: 105 / 10 = 10.5 gives 10, but 115 / 10 = 11.5 gives 12. A
    // width of 3 rounds to 0 and is raised to the least count, 1.
    const std::pair<float, int> cases[] = {{105, 10}, {115, 12}, {100, 10}, {3, 1}, {0, 1}};
    for (const auto& [width, count] : cases)
        EXPECT_EQ(UnderLineText::UnderscoreCount(width, 10), count) << width;
    EXPECT_EQ(UnderLineText::UnderscoreCount(100, 0), 1);  // a font without an underscore width
    platform::Canvas* canvas = MakeCanvas();
    auto* text = MakeLabel<platform::Text>(canvas->transform(), {400, 40}, "Alliance", LatinTestFont(), 24);
    auto* under = text->gameObject()->AddComponent<UnderLineText>();
    Step();
    ASSERT_TRUE(under->underline);
    EXPECT_EQ(under->underline->gameObject()->name(), "Underline");
    EXPECT_EQ(under->underline->fontSize(), 24);
    const std::string row = under->underline->text();
    EXPECT_EQ(row, std::string(row.size(), '_'));
    // A separate label of the same font and size measures a single underscore, so the expected
    // count does not rest on the widget's own measurement.
    platform::Text* probe =
        MakeLabel<platform::Text>(canvas->transform(), {400, 40}, "_", LatinTestFont(), 24);
    EXPECT_EQ(static_cast<int>(row.size()),
              UnderLineText::UnderscoreCount(text->preferredWidth(), probe->preferredWidth()));
    text->SetText("Alliance of the northern kingdoms");
    // The longer text needs a longer row, and this call is what rebuilds it from the label's new
    // width.
    under->OnTxtUpdate();
    EXPECT_GT(under->underline->text().size(), row.size());
    // The row's lower edge lies 2 units below its lower anchor.
    EXPECT_EQ(under->underline->rectTransform()->offsetMin().y, -2.0f);
}

}  // namespace
}  // namespace slg
