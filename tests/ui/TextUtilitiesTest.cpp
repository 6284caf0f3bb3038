// Text utilities on real fonts: width cutting with and without the ellipsis, shrinking labels and
// their layout cache, gradients, pinyin initials.
#include <gtest/gtest.h>

#include "TextWidgetFixture.h"
#include "platform/codec/TextEncoding.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLayoutCache.h"
#include "platform/ui/Utf8.h"
#include "ui/FirstCharacter.h"
#include "ui/GradientExtro.h"
#include "ui/ShrinkText.h"
#include "ui/TextWidth.h"

namespace slg {
namespace {

using platform::Vector2;
using test::ChineseTestFont;
using test::LatinTestFont;

// Measures and lays out text in real Latin and Chinese fonts, and checks the results by rules that
// hold for the glyph widths found at run time rather than by fixed pixel values. The cutter tests
// measure with CalculateLengthOfText and compare that with what StripLength keeps. The shrink
// tests step a frame so that the label fits itself, then confirm the chosen size with a separate
// generator and the counters of the shared layout cache. Gradient, initials and charset conversion
// are checked directly on their output.
class TextUtilitiesTest : public test::TextWidgetFixture {
  protected:
    TextWidth* MakeCutter(platform::AssetRef<platform::Font> font, int fontSize = 20) {
        platform::Canvas* canvas = MakeCanvas();
        auto* label = MakeLabel<platform::Text>(canvas->transform(), {300, 40}, "", font, fontSize);
        auto* object = platform::SceneObject::Create("cutter");
        auto* cutter = object->AddComponent<TextWidth>();
        cutter->text = label;
        // The suffix is measured with the label's own font and size, so the label must be assigned
        // first, and the width is out of date if either changes later.
        cutter->suffixWidth = cutter->CalculateLengthOfText(TextWidth::suffix);
        return cutter;
    }
};

TEST_F(TextUtilitiesTest, EllipsisOnlyWhenTheTextIsTooWideAndThenWithinOneGlyphOfTheLimit) {
    TextWidth* cutter = MakeCutter(LatinTestFont());
    ASSERT_GT(cutter->suffixWidth, 0);
    EXPECT_EQ(cutter->StripLengthWithSuffix("short", 200), "short");
    const std::string longText = "A rather long alliance announcement that does not fit";
    const std::string cut = cutter->StripLengthWithSuffix(longText, 200);
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(longText.rfind(cut.substr(0, cut.size() - 3), 0), 0u);  // a prefix of the text
    // The cut text may end a little before or after the limit, since the glyph across it is kept
    // or dropped by distance; hence the absolute difference.
    const int width = cutter->CalculateLengthOfText(cut);
    const int widestGlyph = cutter->CalculateLengthOfText("W");
    EXPECT_LE(std::abs(width - 200), widestGlyph);
}

// Three glyphs end at 3a and two at 2a, so with the limit at 3a - past the choice is between an
// overshoot of past and a shortfall of a - past. For a = 40 and past = 3 that is 3 against 37, so
// the third stays; past = 37 drops it; past = 20 is a tie, which keeps it.
TEST_F(TextUtilitiesTest, TheGlyphAcrossTheLimitStaysOnlyWhenItEndsCloser) {
    TextWidth* cutter = MakeCutter(LatinTestFont(), 40);
    const int a = cutter->CalculateLengthOfText("m");
    // Above 8, the cases 3 and a - 3 lie clearly on opposite sides of half a glyph.
    ASSERT_GT(a, 8);
    struct Case {
        int past;  // how far the third glyph would end past the limit
        const char* kept;
    };
    const Case cases[] = {{3, "mmm"}, {a - 3, "mm"}, {a / 2, "mmm"}, {0, "mmm"}};
    for (const Case& c : cases) {
        const int limit = 3 * a - c.past;
        EXPECT_EQ(cutter->StripLength("mmmmm", limit), c.kept) << "past " << c.past;
    }
    EXPECT_EQ(cutter->StripLength("mmmmm", 1000), "mmmmm");
}

// These characters take three bytes in UTF-8 and the emoji four, so a cut counted in bytes would
// leave an invalid tail. The limits run from less than one glyph, where the empty string is a
// valid answer, to beyond the full width.
TEST_F(TextUtilitiesTest, ChineseTextIsCutBetweenCodePoints) {
    TextWidth* cutter = MakeCutter(ChineseTestFont());
    const std::string name = "联盟公告：明天晚上八点集合攻打要塞，全员上线🙂";
    const int full = cutter->CalculateLengthOfText(name);
    for (int limit = 1; limit < full + 30; limit += 7) {
        const std::string cut = cutter->StripLength(name, limit);
        ASSERT_TRUE(platform::TextEncoding::IsValidUtf8(cut)) << limit;
        EXPECT_EQ(name.rfind(cut, 0), 0u);
        const std::string withSuffix = cutter->StripLengthWithSuffix(name, limit);
        EXPECT_TRUE(platform::TextEncoding::IsValidUtf8(withSuffix)) << limit;
    }
    // Every Chinese glyph of this font is as wide as the font size.
    EXPECT_EQ(cutter->StripLength("联盟公告", 41), "联盟");
}

// The limit comes from MAX_WIDTH and the result is written back into the label. The original has
// 28 characters, so a size below 20 including the dots proves a real cut.
TEST_F(TextUtilitiesTest, InterceptStringCutsTheLabelsOwnText) {
    TextWidth* cutter = MakeCutter(LatinTestFont());
    cutter->MAX_WIDTH = 60;
    cutter->text->SetText("Commander Longname the Third");
    cutter->InterceptString();
    const std::string& text = cutter->text->text();
    EXPECT_EQ(text.substr(text.size() - 3), "...");
    EXPECT_LT(text.size(), 20u);
}

class ShrinkTextTest : public test::TextWidgetFixture {
  protected:
    ShrinkText* MakeShrink(const std::string& text, Vector2 size) {
        platform::Canvas* canvas = MakeCanvas();
        auto* label = MakeLabel<ShrinkText>(canvas->transform(), size, text, ChineseTestFont(), 30);
        label->SetResizeTextForBestFit(true);
        label->SetResizeTextMinSize(14);
        label->SetResizeTextMaxSize(30);
        return label;
    }
    // Whether the whole text shows at that size in the label's rectangle.
    static bool Fits(ShrinkText& label, int size) {
        auto settings = label.GetGenerationSettings(label.rectTransform()->rect().size());
        settings.resizeTextForBestFit = false;
        settings.fontSize = size;
        platform::TextGenerator plain;
        plain.Populate(label.text(), settings);
        return plain.characterCountVisible() == platform::Utf8::Utf16Length(label.text());
    }
};

// At size 30 only 6 glyphs fit into 200, so the 15 of the tight label need three lines, at least
// 90 high in a box of 60. Even at 14 they are 210 wide, so there are always two lines or more.
// Failing at size + 1 shows that the chosen size is the largest.
TEST_F(ShrinkTextTest, TakesTheLargestSizeAtWhichEverythingShows) {
    ShrinkText* roomy = MakeShrink("行军", {300, 100});
    ShrinkText* tight = MakeShrink("第三军团正在返回主城途中请稍候", {200, 60});
    ShrinkText* tagged = MakeShrink("<color=red>急</color>", {300, 100});
    Step();
    EXPECT_EQ(roomy->_UseFitSettings()->fontSizeUsedForBestFit(), 30);
    const int size = tight->_UseFitSettings()->fontSizeUsedForBestFit();
    EXPECT_GT(size, 14);
    EXPECT_LT(size, 30);
    EXPECT_TRUE(Fits(*tight, size));
    EXPECT_FALSE(Fits(*tight, size + 1));
    EXPECT_GE(tight->VisibleLines(), 2);
    EXPECT_EQ(tight->VisibleLines(), tight->_UseFitSettings()->lineCount());
    // Markup is never visible, so a tagged text never counts as fitting.
    EXPECT_EQ(tagged->_UseFitSettings()->fontSizeUsedForBestFit(), 14);
    EXPECT_FALSE(tight->mesh().vertices().empty());
}

// Size 26 overflows this box, with 7 glyphs a line and three lines, yet it must stand, because the
// range of 14 to 30 counts only while best fit is on.
TEST_F(ShrinkTextTest, WithoutBestFitTheLabelsOwnSizeStands) {
    ShrinkText* label = MakeShrink("第三军团正在返回主城途中请稍候", {200, 60});
    label->SetResizeTextForBestFit(false);
    label->SetFontSize(26);
    Step();
    EXPECT_EQ(label->_UseFitSettings()->fontSizeUsedForBestFit(), 26);
}

TEST_F(ShrinkTextTest, ARepeatedTextInTheSameRectangleIsNotFittedAgain) {
    auto& cache = platform::TextLayoutCache::Shared();
    ShrinkText* label = MakeShrink("第三军团正在返回主城途中请稍候", {200, 60});
    Step();
    const int fitted = label->_UseFitSettings()->fontSizeUsedForBestFit();
    // The search goes down from 30 one size at a time until the text fits: a result of 24 would
    // mean 7 layouts. More than one is required, so that the counts below tell a search from a
    // single layout.
    const int64_t sizesTried = 30 - fitted + 1;
    ASSERT_GT(sizesTried, 1);
    label->SetText("别的");
    Step();
    label->SetText("第三军团正在返回主城途中请稍候");
    // Counters are reset after the text is set and before the frame, so they cover only the return
    // to the earlier text.
    cache.ResetCounters();
    Step();
    EXPECT_EQ(cache.layouts(), 0);
    EXPECT_GT(cache.hits(), 0);
    // Off, every size is laid out again.
    cache.SetEnabled(false);
    label->SetText("x");
    Step();
    label->SetText("第三军团正在返回主城途中请稍候");
    cache.ResetCounters();
    Step();
    EXPECT_EQ(cache.layouts(), sizesTried);
}

TEST_F(TextUtilitiesTest, GradientRunsFromBottomToTopAndAFlatMeshTakesTheBottomColour) {
    platform::Canvas* canvas = MakeCanvas();
    auto* tall = MakeRect("tall", canvas->transform(), {100, 100})->gameObject();
    tall->AddComponent<platform::Image>();
    auto* gradient = tall->AddComponent<GradientExtro>();
    gradient->topColor = platform::Color32(255, 0, 0, 255);
    gradient->bottomColor = platform::Color32(0, 0, 255, 255);
    // With height 0 there is no span from bottom to top to blend over, so the bottom colour is
    // used for the whole mesh.
    auto* flat = MakeRect("flat", canvas->transform(), {100, 0})->gameObject();
    flat->AddComponent<platform::Image>();
    flat->AddComponent<GradientExtro>()->bottomColor = platform::Color32(10, 20, 30, 255);
    Step();
    const auto& verts = tall->GetComponent<platform::Image>()->mesh().vertices();
    ASSERT_FALSE(verts.empty());
    for (const auto& v : verts) {
        // The rectangle's vertices lie on its upper and lower edges, where the blend reaches its
        // pure end colours.
        if (v.position.y > 0) {
            EXPECT_EQ(v.color, platform::Color32(255, 0, 0, 255));
        } else {
            EXPECT_EQ(v.color, platform::Color32(0, 0, 255, 255));
        }
    }
    for (const auto& v : flat->GetComponent<platform::Image>()->mesh().vertices())
        EXPECT_EQ(v.color, platform::Color32(10, 20, 30, 255));
}

// Together the surnames cover all 23 letters that can begin a pinyin syllable; I, U and V begin
// none.
TEST(FirstCharacterTest, InitialsOfCommonSurnames) {
    const std::pair<const char*, const char*> surnames[] = {
        {"王", "W"}, {"李", "L"}, {"张", "Z"}, {"刘", "L"}, {"陈", "C"}, {"杨", "Y"}, {"黄", "H"},
        {"赵", "Z"}, {"吴", "W"}, {"周", "Z"}, {"徐", "X"}, {"孙", "S"}, {"马", "M"}, {"朱", "Z"},
        {"胡", "H"}, {"郭", "G"}, {"何", "H"}, {"高", "G"}, {"林", "L"}, {"罗", "L"}, {"郑", "Z"},
        {"梁", "L"}, {"谢", "X"}, {"宋", "S"}, {"唐", "T"}, {"邓", "D"}, {"冯", "F"}, {"韩", "H"},
        {"欧", "O"}, {"安", "A"}, {"白", "B"}, {"金", "J"}, {"孔", "K"}, {"牛", "N"}, {"潘", "P"},
        {"钱", "Q"}, {"任", "R"}, {"鄂", "E"}};
    for (const auto& [surname, initial] : surnames)
        EXPECT_EQ(FirstCharacter::GetOne(surname), initial) << surname;
}

// Latin letters are raised to upper case, digits pass through, and a character without a known
// initial gives one # per code point, even for an emoji that needs two UTF-16 units.
TEST(FirstCharacterTest, MixedTextAndCharactersOutsideTheTable) {
    EXPECT_EQ(FirstCharacter::GetAll("Tom王小明"), "TOMWXM");
    EXPECT_EQ(FirstCharacter::GetAll("a1李"), "A1L");
    // A second-level hanzi, a full-width symbol and an emoji are outside the letters' ranges.
    EXPECT_EQ(FirstCharacter::GetAll("亓"), "#");
    EXPECT_EQ(FirstCharacter::GetAll("王★"), "W#");
    EXPECT_EQ(FirstCharacter::GetAll("🙂"), "#");
    EXPECT_EQ(FirstCharacter::GetAll(""), "");
    EXPECT_EQ(FirstCharacter::GetAll("  \t"), "");
    EXPECT_EQ(FirstCharacter::GetAll("\u3000 "), "");  // an ideographic space is white space too
}

// The same character is two bytes in GB2312 and three in UTF-8, so the round trip checks both
// directions. An unknown charset name and a byte that cannot occur in UTF-8 both give an empty
// string instead of an exception.
TEST(FirstCharacterTest, ConversionReencodesOrGivesEmpty) {
    const std::string gb = FirstCharacter::ConversionStr("王", "utf-8", "gb2312");
    EXPECT_EQ(gb, "\xCD\xF5");
    EXPECT_EQ(FirstCharacter::ConversionStr(gb, "gb2312", "utf-8"), "王");
    EXPECT_EQ(FirstCharacter::ConversionStr("王", "utf-8", "no-such-charset"), "");
    EXPECT_EQ(FirstCharacter::ConversionStr("\xFF", "utf-8", "gb2312"), "");
}

}  // namespace
}  // namespace slg
