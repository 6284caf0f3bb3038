// Text layout on real fonts: wrapping, preferred sizes, markup, positions, CJK, alignment, best fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestFonts.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextGenerator.h"
#include "platform/ui/Utf8.h"

namespace slg::platform {
namespace {

// Lays out text with real fonts and checks the generator's lines, characters, vertices and
// preferred sizes. Settings gives the common setup, which tests then alter, and Advances measures
// text straight from the font, so that widths are checked against a source other than the
// generator. LineTexts cuts the input at the reported line starts to show what each line holds.
// The last test drives the glyph atlas directly and checks that glyphs can still be found after
// its texture has grown.
TextGenerationSettings Settings(const AssetRef<Font>& font, int size, Vector2 extents,
                                TextAnchor anchor = TextAnchor::UpperLeft) {
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = size;
    s.generationExtents = extents;
    s.textAnchor = anchor;
    s.pivot = {0.5f, 0.5f};
    // Many tests use rectangles lower than their text; with Overflow no line is dropped for that.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return s;
}

// Width of a run of characters from the font itself (FreeType's hinted advances).
float Advances(const AssetRef<Font>& font, std::u32string_view text, int px) {
    // A plain sum without kerning. Tests compare it exactly with preferred widths, so it holds
    // only while the generator places glyphs by these advances alone.
    float w = 0.0f;
    for (char32_t c : text) w += font->GetAdvance(c, px);
    return w;
}

// The code points of each laid-out line (BMP text only: one UTF-16 unit per code point).
std::vector<std::u32string> LineTexts(const TextGenerator& gen, const std::u32string& text) {
    // `text` must be the very text that was populated, since the line starts are indexes into it.
    // Each line runs up to the next line's start and the last one to the end, so breaking spaces
    // and newlines stay on the line they end, and the pieces joined give the input back.
    std::vector<std::u32string> out;
    for (int l = 0; l < gen.lineCount(); ++l) {
        const size_t begin = static_cast<size_t>(gen.lines()[static_cast<size_t>(l)].startCharIdx);
        const size_t end = l + 1 < gen.lineCount()
                               ? static_cast<size_t>(gen.lines()[static_cast<size_t>(l) + 1].startCharIdx)
                               : text.size();
        out.push_back(text.substr(begin, end - begin));
    }
    return out;
}

// A line keeps the space it was broken at, and that space may hang over the width, so it is
// removed before measuring.
std::u32string TrimRight(std::u32string s) {
    while (!s.empty() && (s.back() == U' ' || s.back() == U'\n')) s.pop_back();
    return s;
}

std::u32string U32(std::string_view utf8) {
    auto cps = Utf8::Decode(utf8);
    return {cps.begin(), cps.end()};
}

TEST(TextGeneratorTest, WrapsGreedilyAtSpacesWithinTheWidth) {
    const auto font = test::LatinFont();
    const std::string text = "The quick brown fox jumps over the lazy dog while seven wizards box quietly";
    const float width = 120.0f;
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, Settings(font, 16, {width, 50.0f})));
    const std::u32string u = U32(text);
    const auto lines = LineTexts(gen, u);
    ASSERT_GT(lines.size(), 3u);
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::u32string shown = TrimRight(lines[l]);
        SCOPED_TRACE(Utf8::Encode({shown.begin(), shown.end()}));
        EXPECT_NE(shown.front(), U' ');
        EXPECT_LE(Advances(font, shown, 16), width);
        if (l + 1 < lines.size()) {
            // Greedy: the next line's first word would not have fitted here.
            EXPECT_EQ(lines[l].back(), U' ');
            // On a line without a space `find` returns npos, and `substr` then takes the whole
            // line as its first word.
            const std::u32string next = lines[l + 1].substr(0, lines[l + 1].find(U' '));
            // lines[l] still ends with its space, so this is the full width the line would have
            // had with one more word.
            EXPECT_GT(Advances(font, lines[l] + next, 16), width);
        }
    }
}

TEST(TextGeneratorTest, BreaksAWordLongerThanTheLine) {
    const auto font = test::LatinFont();
    // There is no space to break at, so the generator has to split inside the word.
    const std::string text = "Supercalifragilisticexpialidocious";
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, Settings(font, 20, {80.0f, 50.0f})));
    const auto lines = LineTexts(gen, U32(text));
    ASSERT_GT(lines.size(), 2u);
    std::u32string joined;
    for (const auto& line : lines) {
        EXPECT_LE(Advances(font, line, 20), 80.0f);
        joined += line;
    }
    // Splitting adds no hyphen and loses no letter.
    EXPECT_EQ(joined, U32(text));
}

TEST(TextGeneratorTest, PreferredSizeMatchesTheFontsMetrics) {
    const auto font = test::LatinFont();
    TextGenerator gen;
    // The height of 10 is less than one line, which shows that preferred sizes do not depend on
    // the rectangle's height.
    auto s = Settings(font, 18, {500.0f, 10.0f});
    const float oneLine = gen.GetPreferredHeight("Hello", s);
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth("Hello, world", s), Advances(font, U"Hello, world", 18));
    // DejaVu's line height is ascender - descender = 2384 of 2048 font units.
    EXPECT_NEAR(oneLine, 18.0f * 2384.0f / 2048.0f, 1.0f);
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("a\nb\nc", s), 3.0f * oneLine);
    s.lineSpacing = 1.5f;
    // Spacing scales every line, the last one included: 3 lines x 1.5 = 4.5 line heights.
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("a\nb\nc", s), 4.5f * oneLine);
    // Preferred height wraps to the width; preferred width never wraps.
    s.lineSpacing = 1.0f;
    s.generationExtents = {60.0f, 10.0f};
    // More than 2.5 line heights means that 60 pixels forced at least three lines.
    EXPECT_GT(gen.GetPreferredHeight("one two three four", s), oneLine * 2.5f);
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth("one two three four", s),
                    Advances(font, U"one two three four", 18));
    // The scale factor multiplies the pixel size.
    s.scaleFactor = 2.0f;
    // Size 18 at scale 2 is measured at 36 pixels, and the result is not divided back by the
    // scale.
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth("Hello", s), Advances(font, U"Hello", 36));
    EXPECT_EQ(gen.GetPreferredWidth("", s), 0.0f);
    // Empty text has no height at all, not that of one empty line.
    EXPECT_EQ(gen.GetPreferredHeight("", s), 0.0f);
}

struct StripCase {
    const char* input;
    const char* shown;
};

TEST(TextGeneratorTest, MarkupIsHiddenOnlyWhenWellFormed) {
    // A tag is hidden only with a valid value and a matching partner; otherwise it stays as text.
    // Colours take six or eight hex digits here, so five fail, and tag names are case-sensitive.
    // In the crossed case the inner pair of i tags matches and vanishes, while both b tags are
    // left standing.
    const StripCase cases[] = {
        {"<b>bold</b>", "bold"},
        {"<color=#ff0000>red</color> text", "red text"},
        {"<color=#00ff0080>x</color>", "x"},
        {"<color=orange>x</color>", "x"},
        {"<size=30>big</size>", "big"},
        {"<b>one <i>two</i></b>", "one two"},
        {"<link=\"42\">here</link>", "here"},
        {"<b>unclosed", "<b>unclosed"},
        {"stray</b>", "stray</b>"},
        {"<b><i>crossed</b></i>", "<b>crossed</b>"},
        {"<color=nope>x</color>", "<color=nope>x</color>"},
        {"<color=#12345>x</color>", "<color=#12345>x</color>"},
        {"<size=big>x</size>", "<size=big>x</size>"},
        {"<B>x</B>", "<B>x</B>"},
        {"a < b > c", "a < b > c"},
    };
    const auto font = test::LatinFont();
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.input);
        // StripTags and Populate are held to the same expected text, so the two cannot drift apart
        // in what they take for markup.
        EXPECT_EQ(RichText::StripTags(c.input), c.shown);
        TextGenerator gen;
        ASSERT_TRUE(gen.Populate(c.input, Settings(font, 14, {500.0f, 100.0f})));
        const std::string shown = c.shown;
        EXPECT_EQ(gen.characterCountVisible(), Utf8::Utf16Length(shown));
        // Spaces draw nothing, and every other shown character is a quad of four vertices: "red
        // text" has 8 characters, 7 of them drawn, hence 28 vertices. Counting bytes works because
        // the cases are plain ASCII.
        const int drawn =
            static_cast<int>(shown.size()) - static_cast<int>(std::count(shown.begin(), shown.end(), ' '));
        EXPECT_EQ(gen.vertexCount(), 4 * drawn);
        // Every input unit has an entry, plus the caret; markup takes no room.
        EXPECT_EQ(gen.characterCount(), Utf8::Utf16Length(c.input) + 1);
    }
    // Without rich text the tags are ordinary characters.
    auto s = Settings(font, 14, {500.0f, 100.0f});
    s.richText = false;
    TextGenerator gen;
    gen.Populate("<b>x</b>", s);
    EXPECT_EQ(gen.characterCountVisible(), 8);
}

TEST(TextGeneratorTest, MarkupSetsColourSizeAndWeight) {
    const auto font = test::LatinFont();
    auto s = Settings(font, 16, {500.0f, 100.0f});
    s.color = Color(0.0f, 0.0f, 1.0f, 1.0f);
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("<color=#ff000080>ab</color>cd", s));
    // Four letters make 16 vertices, the first 8 belonging to "ab". The tag's alpha 80 is
    // hexadecimal, so 128; "cd" falls back to the blue of the settings.
    ASSERT_EQ(gen.vertexCount(), 16);
    for (int v = 0; v < 16; ++v) {
        const Color32 c = gen.verts()[static_cast<size_t>(v)].color;
        if (v < 8)
            EXPECT_TRUE(c.r == 255 && c.g == 0 && c.b == 0 && c.a == 128) << v;
        else
            EXPECT_TRUE(c.r == 0 && c.b == 255 && c.a == 255) << v;
    }
    ASSERT_TRUE(gen.Populate("<size=32>H</size>H", s));
    // Within a glyph's quad vertex 0 is at the top and vertex 3 at the bottom, with y pointing up.
    // Vertices 4 to 7 are the second, smaller H.
    const float bigHeight = gen.verts()[0].position.y - gen.verts()[3].position.y;
    const float smallHeight = gen.verts()[4].position.y - gen.verts()[7].position.y;
    // 32 against 16 should give 2; the tolerance leaves room for outlines being fitted to whole
    // pixels.
    EXPECT_NEAR(bigHeight / smallHeight, 2.0f, 0.15f);
    // Both sit on one baseline: their bottoms line up.
    EXPECT_NEAR(gen.verts()[3].position.y, gen.verts()[7].position.y, 1.0f);
    // The big glyph sets the line height.
    const float plain = TextGenerator().GetPreferredHeight("H", s);
    EXPECT_GT(gen.lines()[0].height, plain * 1.8f);

    const float regular = TextGenerator().GetPreferredWidth("mmmm", s);
    const float bold = TextGenerator().GetPreferredWidth("<b>mmmm</b>", s);
    EXPECT_GT(bold, regular);
}

TEST(TextGeneratorTest, CharacterPositionsRunAlongEachLine) {
    const auto font = test::LatinFont();
    const std::string text = "first line of text\nsecond one, a little longer than the first\nthird";
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, Settings(font, 14, {150.0f, 40.0f}, TextAnchor::MiddleCenter)));
    // The two newlines alone give three lines, so a fourth shows that the long middle one was also
    // wrapped at 150.
    ASSERT_GE(gen.lineCount(), 4);
    ASSERT_EQ(gen.characterCount(), static_cast<int>(text.size()) + 1);
    for (int l = 0; l < gen.lineCount(); ++l) {
        const UILineInfo& line = gen.lines()[static_cast<size_t>(l)];
        // The last line has no successor, so it ends before the caret entry, which is the final
        // one in the list.
        const int end = l + 1 < gen.lineCount() ? gen.lines()[static_cast<size_t>(l) + 1].startCharIdx
                                                : gen.characterCount() - 1;
        if (l > 0) {
            const UILineInfo& before = gen.lines()[static_cast<size_t>(l) - 1];
            // Lines are stacked without gaps: each top is the previous top less that line's
            // height, as y points up.
            EXPECT_FLOAT_EQ(line.topY, before.topY - static_cast<float>(before.height));
        }
        for (int i = line.startCharIdx; i < end; ++i) {
            const UICharInfo& c = gen.characters()[static_cast<size_t>(i)];
            EXPECT_FLOAT_EQ(c.cursorPos.y, line.topY);
            // The last character of a line is skipped, because its successor starts again at the
            // left of the next line.
            if (i + 1 < end) {
                const UICharInfo& next = gen.characters()[static_cast<size_t>(i) + 1];
                EXPECT_FLOAT_EQ(next.cursorPos.x, c.cursorPos.x + c.charWidth);
                EXPECT_LE(c.cursorPos.x, next.cursorPos.x);
            }
        }
    }
    // The caret entry stands after the last character.
    const UICharInfo& last = gen.characters()[text.size() - 1];
    // The text does not end with a newline, so the caret shares the last character's line.
    EXPECT_FLOAT_EQ(gen.characters().back().cursorPos.x, last.cursorPos.x + last.charWidth);
}

TEST(TextGeneratorTest, ChineseWrapsBetweenCharactersKeepingPunctuation) {
    const auto font = test::CjkFont();
    ASSERT_FALSE(test::LatinFont()->HasCharacter(U'中'));  // why the CJK font is needed
    const std::string text = "这是一个很长的中文句子，用来测试自动换行的效果。还有第二句话！";
    const std::u32string u = U32(text);
    // Room for five full-width characters and half of another, so rounding cannot change how many
    // fit.
    const float width = 5.5f * font->GetAdvance(U'中', 20);
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, Settings(font, 20, {width, 100.0f})));
    // The sentence has no spaces, so every character, punctuation included, draws one quad.
    EXPECT_EQ(gen.vertexCount(), 4 * static_cast<int>(u.size()));
    const auto lines = LineTexts(gen, u);
    ASSERT_GE(lines.size(), 5u);
    std::u32string joined;
    for (const auto& line : lines) {
        EXPECT_LE(Advances(font, line, 20), width);
        // Closing punctuation may not open a line. The text has 31 characters, so filling five to
        // a line would leave the final mark alone on a seventh line; a character before it has to
        // move down with it.
        EXPECT_NE(line.front(), U'，');
        EXPECT_NE(line.front(), U'。');
        EXPECT_NE(line.front(), U'！');
        joined += line;
    }
    EXPECT_EQ(joined, u);
    for (int i = 0; i < static_cast<int>(u.size()); ++i)
        EXPECT_GT(gen.characters()[static_cast<size_t>(i)].charWidth, 0.0f);
}

struct AlignCase {
    TextAnchor anchor;
    // Both values are the share of the free space, rectangle less text, that lies before the text
    // on that axis.
    float hf;  // 0 left .. 1 right
    float vf;  // 0 top .. 1 bottom
};

TEST(TextGeneratorTest, AnchorsPlaceTheBlockInTheRectangle) {
    const auto font = test::LatinFont();
    const AlignCase cases[] = {
        {TextAnchor::UpperLeft, 0.0f, 0.0f},    {TextAnchor::UpperRight, 1.0f, 0.0f},
        {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleLeft, 0.0f, 0.5f},
        {TextAnchor::LowerCenter, 0.5f, 1.0f},  {TextAnchor::LowerRight, 1.0f, 1.0f},
    };
    const float w = 200.0f;
    const float h = 100.0f;
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        auto s = Settings(font, 16, {w, h}, c.anchor);
        // The pivot is off centre and different on each axis, so ignoring it or swapping the axes
        // would show.
        s.pivot = {0.25f, 0.75f};
        TextGenerator gen;
        const float textWidth = gen.GetPreferredWidth("Wide", s);
        const float textHeight = gen.GetPreferredHeight("Wide", s);
        ASSERT_TRUE(gen.Populate("Wide", s));
        // Positions are relative to the pivot: with a 200 x 100 rectangle the left edge is at -50
        // and the top at 25.
        const float left = -0.25f * w;
        const float top = 0.25f * h;
        // For a text 40 wide and a share of 0.5 this gives -50 + 160 x 0.5 = 30. The vertical
        // check subtracts instead, as y falls towards the bottom.
        EXPECT_NEAR(gen.characters()[0].cursorPos.x, left + (w - textWidth) * c.hf, 1e-3);
        EXPECT_NEAR(gen.lines()[0].topY, top - (h - textHeight) * c.vf, 1e-3);
    }
}

TEST(TextGeneratorTest, TruncationDropsLinesThatDoNotFit) {
    const auto font = test::LatinFont();
    auto s = Settings(font, 16, {300.0f, 0.0f});
    TextGenerator gen;
    // The line height is measured first, so the rectangle can be given in lines whatever the
    // font's metrics are.
    const float line = gen.GetPreferredHeight("x", s);
    // Two lines fit whole and the third only by half, and a line that fits partly is dropped.
    s.generationExtents.y = line * 2.5f;
    s.verticalOverflow = VerticalWrapMode::Truncate;
    ASSERT_TRUE(gen.Populate("one\ntwo\nthree", s));
    EXPECT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.characterCountVisible(), 8);  // "one\ntwo\n"
    // The newlines count as visible characters but draw nothing, which leaves the six letters of
    // "one" and "two".
    EXPECT_EQ(gen.vertexCount(), 6 * 4);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(gen.Populate("one\ntwo\nthree", s));
    EXPECT_EQ(gen.lineCount(), 3);
    // All of the input: 3 + 1 + 3 + 1 + 5.
    EXPECT_EQ(gen.characterCountVisible(), 13);
    // A rectangle lower than one line shows nothing.
    s.verticalOverflow = VerticalWrapMode::Truncate;
    s.generationExtents.y = line * 0.5f;
    // Showing nothing is still a success; Populate returns false below only for want of a font.
    ASSERT_TRUE(gen.Populate("one", s));
    EXPECT_EQ(gen.vertexCount(), 0);
    EXPECT_EQ(gen.characterCountVisible(), 0);
}

TEST(TextGeneratorTest, BestFitPicksTheLargestSizeThatFits) {
    const auto font = test::LatinFont();
    const std::string text = "Best fit shrinks this sentence until it fits the box";
    auto s = Settings(font, 40, {160.0f, 60.0f});
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 6;
    s.resizeTextMaxSize = 60;
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate(text, s));
    const int used = gen.fontSizeUsedForBestFit();
    // A result strictly between the limits shows that the size was searched for and not simply cut
    // to one of them.
    ASSERT_GT(used, 6);
    ASSERT_LT(used, 60);
    // With best fit off, this copy measures the wrapped height at any fixed size, which gives a
    // check independent of the search.
    auto fixed = s;
    fixed.resizeTextForBestFit = false;
    auto fits = [&](int size) {
        fixed.fontSize = size;
        TextGenerator g;
        return g.GetPreferredHeight(text, fixed) <= 60.0f + 0.01f;
    };
    EXPECT_TRUE(fits(used));
    // One size larger is already too high for 60, so the chosen size is the largest that fits, not
    // just one that does.
    EXPECT_FALSE(fits(used + 1));
    // When nothing fits, the smallest size stands.
    s.generationExtents = {5.0f, 2.0f};
    ASSERT_TRUE(gen.Populate(text, s));
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), 6);
}

TEST(TextGeneratorTest, LinksAndSurrogatePairsUseUtf16Indexes) {
    const auto font = test::LatinFont();
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("see <link=item42>the sword</link> now", Settings(font, 14, {500.0f, 50.0f})));
    // Link indexes count the input with its tags. In the shown text alone the link would start at
    // 4, not 17. The end is exclusive: 17 + 9 letters = 26.
    ASSERT_EQ(gen.links().size(), 1u);
    EXPECT_EQ(gen.links()[0].id, "item42");
    EXPECT_EQ(gen.links()[0].startCharIdx, 17);  // after "see <link=item42>"
    EXPECT_EQ(gen.links()[0].endCharIdx, 26);    // before "</link>"

    // The literal is split before "b" because b is a hex digit and would otherwise be read as part
    // of the escape before it.
    ASSERT_TRUE(
        gen.Populate("a\xF0\x9F\x98\x80"
                     "b",
                     Settings(font, 14, {500.0f, 50.0f})));
    ASSERT_EQ(gen.characterCount(), 5);  // a, two units of U+1F600, b, caret
    EXPECT_EQ(gen.characterCountVisible(), 4);
    // The pair's whole width sits on its first unit and the second has none, so the b follows
    // directly after the first unit's width.
    EXPECT_EQ(gen.characters()[2].charWidth, 0.0f);
    EXPECT_FLOAT_EQ(gen.characters()[3].cursorPos.x,
                    gen.characters()[1].cursorPos.x + gen.characters()[1].charWidth);
}

TEST(TextGeneratorTest, WithoutAFontNothingIsLaidOut) {
    TextGenerator gen;
    TextGenerationSettings s;
    EXPECT_FALSE(gen.Populate("text", s));
    // Without a font there is not even the caret entry that laid-out text has.
    EXPECT_EQ(gen.characterCount(), 0);
    EXPECT_EQ(gen.vertexCount(), 0);
}

TEST(FontAtlasTest, GrowingTheTextureMovesGlyphsAndTellsListeners) {
    const auto font = test::CjkFont();
    FontAtlas& atlas = FontAtlas::Of(font);
    CharacterInfo info;
    // Asking for a glyph's place does not draw it: the lookup fails until the character has been
    // requested at this size and style.
    EXPECT_FALSE(atlas.GetCharacterInfo(U'木', info, 90, FontStyle::Normal));
    int heard = 0;
    const int id = FontAtlas::AddTextureRebuiltListener([&](const Font& f) {
        // Listeners hear about every font's atlas, so other fonts are filtered out by address.
        if (&f == font.get()) ++heard;
    });
    // The atlas belongs to the font and may have been rebuilt earlier, so only the difference is
    // checked.
    const int before = atlas.rebuildCount();
    std::vector<char32_t> many;
    for (char32_t c = U'一'; c < U'一' + 80; ++c) many.push_back(c);
    // Eighty characters at 90 pixels are more than the initial texture can hold, so this call has
    // to make it grow.
    atlas.RequestCharacters(many, 90, FontStyle::Normal);
    // The listener captures the local counter by reference, so it must not stay registered after
    // the test returns.
    FontAtlas::RemoveTextureRebuiltListener(id);
    EXPECT_GT(atlas.rebuildCount(), before);
    // Each rebuild is announced exactly once, however many the request needed.
    EXPECT_EQ(heard, atlas.rebuildCount() - before);
    const auto texture = atlas.texture();
    EXPECT_GT(texture->width() * texture->height(), FontAtlas::kInitialSide * FontAtlas::kInitialSide);
    for (char32_t c : many) {
        // Growing moves glyphs, so places read before it are out of date; each one is looked up
        // again against the texture fetched afterwards.
        ASSERT_TRUE(atlas.GetCharacterInfo(c, info, 90, FontStyle::Normal));
        ASSERT_GT(info.glyphWidth(), 0);
        EXPECT_GE(info.uvBottomLeft.x, 0.0f);
        EXPECT_LE(info.uvTopRight.x, 1.0f);
        EXPECT_LE(info.uvTopRight.y, 1.0f);
        // The glyph's texture rectangle holds its ink.
        int ink = 0;
        // Adding 0.5 rounds to the nearest texel, so a product such as 36.9999 becomes 37 and not
        // 36.
        const int x0 = static_cast<int>(info.uvBottomLeft.x * static_cast<float>(texture->width()) + 0.5f);
        const int y0 = static_cast<int>(info.uvBottomLeft.y * static_cast<float>(texture->height()) + 0.5f);
        for (int y = 0; y < info.glyphHeight(); ++y)
            for (int x = 0; x < info.glyphWidth(); ++x)
                ink += texture->GetPixel32(x0 + x, y0 + y).a > 0 ? 1 : 0;
        // More inked texels than the glyph is wide means more than one full row, so stray edge
        // pixels of a neighbour would hardly pass.
        EXPECT_GT(ink, info.glyphWidth()) << static_cast<int>(c);
    }
}

}  // namespace
}  // namespace slg::platform
