// Emoji text on real fonts: the table, code replacement, picture quads on the right glyphs next to
// markup, spaces and missing codes, the snapping rule, preferred sizes and the layout cache.
#include <gtest/gtest.h>

#include "TextWidgetFixture.h"
#include "platform/ui/TextLayoutCache.h"
#include "ui/EmojiText.h"

namespace slg {
namespace {

using platform::Vector2;

// Feeds emoji codes through the real text layout and inspects the mesh that comes out. Each known
// code becomes two percent signs in the laid-out text; the first carries the picture and the
// second draws nothing. The tests turn the mesh into quads and reduce them to a mask of pictures
// and plain glyphs, which shows at once whether a picture landed on the wrong glyph. SetUp
// installs the table below in a static, so most tests need no asset bundle.
constexpr const char* kTable =
    "id\tcode\tname\tx\ty\tsize\n"
    "1\t[1]\tsmile\t0\t0\t0.25\n"
    "\n"
    "2\t[2]\tfrown\t0.25\t0\t0.25\r\n"
    "broken line\n"
    "3\t[3]\tbad\tx\t0\t0.25\n"
    "12\t[12]\tcrown\t0.5\t0.25\t0.25\n";

class EmojiTextTest : public test::TextWidgetFixture {
  protected:
    void SetUp() override {
        TextWidgetFixture::SetUp();
        // Installed after the base set-up and before a label exists, so labels find a table and
        // need not load one.
        EmojiText::m_EmojiIndexDict = EmojiText::ParseEmojiTable(kTable);
    }
    void TearDown() override {
        // The table is static and would otherwise carry over into the next test.
        EmojiText::m_EmojiIndexDict.reset();
        TextWidgetFixture::TearDown();
    }
    EmojiText* MakeEmoji(const std::string& text, Vector2 size = {400, 60}) {
        // Made on first use and then shared by the labels of one test.
        if (!canvas) canvas = MakeCanvas();
        return MakeLabel<EmojiText>(canvas->transform(), size, text, test::LatinTestFont(), 24);
    }
    // The mesh's quads (four vertices each, in order).
    static std::vector<std::array<platform::UIVertex, 4>> Quads(EmojiText& label) {
        const auto& v = label.mesh().vertices();
        std::vector<std::array<platform::UIVertex, 4>> quads;
        // The i + 3 bound leaves out an incomplete last quad instead of reading past the end.
        for (size_t i = 0; i + 3 < v.size(); i += 4) quads.push_back({v[i], v[i + 1], v[i + 2], v[i + 3]});
        return quads;
    }
    // Plain glyphs leave uv1 at zero. The inset keeps even the cell at (0, 0) apart from them: its
    // first corner is 0.25 / 64, about 0.0039.
    static bool IsPicture(const std::array<platform::UIVertex, 4>& q) { return q[0].uv1 != Vector2::zero; }
    static std::vector<bool> PictureMask(EmojiText& label) {
        std::vector<bool> mask;
        for (const auto& q : Quads(label)) mask.push_back(IsPicture(q));
        return mask;
    }

    platform::Canvas* canvas = nullptr;
};

TEST_F(EmojiTextTest, BadTableLinesAreSkippedAndTheRestKept) {
    const auto& table = *EmojiText::m_EmojiIndexDict;
    // Kept are 1, 2 and 12; the header, the empty line, "broken line" and row 3, whose x is not a
    // number, drop out.
    EXPECT_EQ(table.size(), 3u);
    ASSERT_TRUE(table.contains("[2]"));  // after an empty line, with a carriage return
    EXPECT_FLOAT_EQ(table.at("[2]").x, 0.25f);
    EXPECT_FLOAT_EQ(table.at("[12]").y, 0.25f);
    EXPECT_FALSE(table.contains("[3]"));
    EXPECT_TRUE(EmojiText::ParseEmojiTable("header only").empty());
}

TEST_F(EmojiTextTest, ThePictureTakesTheFirstPlaceholderAndTheSecondDrawsNothing) {
    EmojiText* label = MakeEmoji("ab[12]c");
    EXPECT_EQ(label->emojiText(), "ab%%c");
    Step();
    // "ab%%c" has five characters but four quads: a, b, the picture and c.
    EXPECT_EQ(PictureMask(*label), (std::vector<bool>{false, false, true, false}));
    const auto picture = Quads(*label)[2];
    // The atlas cell, inset by 1/64 of its side: BL, BR, TR, TL.
    const float s = 0.25f / 64.0f;
    // With s about 0.0039, the cell from 0.5 to 0.75 is sampled from 0.5039 to 0.7461.
    EXPECT_NEAR(picture[0].uv1.x, 0.5f + s, 1e-6f);
    EXPECT_NEAR(picture[0].uv1.y, 0.25f + s, 1e-6f);
    EXPECT_NEAR(picture[2].uv1.x, 0.75f - s, 1e-6f);
    EXPECT_NEAR(picture[2].uv1.y, 0.5f - s, 1e-6f);
    // Geometry from the first placeholder glyph (cw x ch): 1.7 cw wide, 0.3 ch + 1.4 cw high.
    auto settings = label->GetGenerationSettings(label->rectTransform()->rect().size());
    const auto laid = platform::TextLayoutCache::Shared().Layout("ab%%c", settings);
    const auto& glyph = laid->verts();
    // The layout holds four vertices per character, so the first placeholder, character 2, starts
    // at 8 and the letter c, character 4, at 16.
    const float cw = glyph[9].position.x - glyph[8].position.x;
    const float ch = glyph[9].position.y - glyph[10].position.y;
    EXPECT_NEAR(picture[1].position.x - picture[0].position.x, 1.7f * cw, 1e-3f);
    EXPECT_NEAR(picture[3].position.y - picture[0].position.y, 0.3f * ch + 1.4f * cw, 1e-3f);
    EXPECT_NEAR(picture[0].position.x, glyph[8].position.x + 0.14f * cw, 1e-3f);
    // The letter c is drawn from its own glyph.
    EXPECT_NEAR(Quads(*label)[3][0].position.x, glyph[16].position.x, 1e-3f);
}

TEST_F(EmojiTextTest, SpacesMissingCodesAndMarkupDoNotShiftPictures) {
    EmojiText* spaced = MakeEmoji("a [1] b [2]");
    EmojiText* missing = MakeEmoji("[99]x[12]");
    EmojiText* marked = MakeEmoji("<color=#ff0000>hi</color>[1]\t<b>[2]</b>");
    Step();
    // Spaces make no quads, so "a %% b %%" comes out as a, picture, b, picture.
    EXPECT_EQ(PictureMask(*spaced), (std::vector<bool>{false, true, false, true}));
    // The unknown code shows as two percent signs and is no picture.
    EXPECT_EQ(missing->emojiText(), "%%x%%");
    EXPECT_EQ(PictureMask(*missing), (std::vector<bool>{false, false, false, true}));
    // The tags and the tab draw nothing either, which leaves h, i and the two pictures.
    EXPECT_EQ(PictureMask(*marked), (std::vector<bool>{false, false, true, true}));
    // The first picture sits right after "hi".
    const auto quads = Quads(*marked);
    EXPECT_GT(quads[2][0].position.x, quads[1][1].position.x);
    // 12 is half the font size, so the picture has to follow the text closely.
    EXPECT_LT(quads[2][0].position.x, quads[1][1].position.x + 12.0f);
}

TEST_F(EmojiTextTest, NoPicturesWithoutRichTextOrOffThePixelGrid) {
    EmojiText* plain = MakeEmoji("x[1]");
    plain->SetSupportRichText(false);
    Step();
    // Without rich text both placeholders stay visible: x and two percent signs.
    EXPECT_EQ(PictureMask(*plain), (std::vector<bool>{false, false, false}));
    canvas->SetPixelPerfect(true);
    EmojiText* shifted = MakeEmoji("x[1]");
    // With pixel-perfect on, an offset of 0.3 takes the label off the grid, and it falls back to
    // placeholders; the unshifted label keeps its picture.
    shifted->rectTransform()->SetAnchoredPosition(Vector2(0.3f, 0.0f));
    EmojiText* snapped = MakeEmoji("x[1]");
    Step();
    EXPECT_EQ(PictureMask(*shifted), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(PictureMask(*snapped), (std::vector<bool>{false, true}));
}

TEST_F(EmojiTextTest, APictureOnATruncatedLineIsDroppedWithItsLine) {
    // A height of 30 has room for one line at size 24, so only a and b remain.
    EmojiText* label = MakeEmoji("ab\ncd[1]", {400, 30});
    Step();
    EXPECT_EQ(PictureMask(*label), (std::vector<bool>{false, false}));
}

TEST_F(EmojiTextTest, PreferredSizesAreThoseOfTheLaidOutTextAndComeFromTheCache) {
    EmojiText* label = MakeEmoji("ab[12]c");
    // A plain Text with the replaced string and the same box, font and size gives the expected
    // measurements.
    auto* reference =
        MakeLabel<platform::Text>(canvas->transform(), {400, 60}, "ab%%c", test::LatinTestFont(), 24);
    Step();
    EXPECT_FLOAT_EQ(label->preferredWidth(), reference->preferredWidth());
    EXPECT_FLOAT_EQ(label->preferredHeight(), reference->preferredHeight());
    auto& cache = platform::TextLayoutCache::Shared();
    cache.ResetCounters();
    label->SetText("abc[1]");
    Step();
    // The results are dropped on purpose; the calls are there to request the layouts counted
    // below.
    label->preferredWidth();
    label->preferredHeight();
    EXPECT_EQ(cache.layouts(), 3);  // the mesh and both preferred sizes
    // Back to the first text, whose mesh and preferred sizes were laid out above, so all three
    // requests must be cache hits.
    label->SetText("ab[12]c");
    cache.ResetCounters();
    Step();
    label->preferredWidth();
    label->preferredHeight();
    EXPECT_EQ(cache.layouts(), 0);
}

TEST_F(EmojiTextTest, TheTableIsReadOnceFromTheDataBundle) {
    // Drops the table from SetUp, so the label has to load it from the packaged "data" bundle.
    EmojiText::m_EmojiIndexDict.reset();
    Packaged("data", {{"emoji.txt", test::ToBytes(kTable)}});
    EmojiText* label = MakeEmoji("y[2]");
    Step();
    ASSERT_TRUE(EmojiText::m_EmojiIndexDict);
    EXPECT_EQ(EmojiText::m_EmojiIndexDict->size(), 3u);
    EXPECT_EQ(PictureMask(*label), (std::vector<bool>{false, true}));
}

TEST_F(EmojiTextTest, AMissingTableLeavesTheMapEmptyAndShowsPlaceholders) {
    EmojiText::m_EmojiIndexDict.reset();
    EmojiText* missing = MakeEmoji("x[1]");
    Step();
    // The table must be set although it is empty, which tells a failed load apart from one not yet
    // tried.
    ASSERT_TRUE(EmojiText::m_EmojiIndexDict);
    EXPECT_TRUE(EmojiText::m_EmojiIndexDict->empty());
    EXPECT_EQ(PictureMask(*missing), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(log_->Contains("emoji table"));
}

}  // namespace
}  // namespace slg
