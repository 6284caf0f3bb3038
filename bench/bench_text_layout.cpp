// Laying out a wrapped paragraph: the text generator (glyph metrics cached in the font atlas, markup,
// alignment, per-character results) against a plain FreeType loop that loads every glyph each time
// and breaks lines greedily at spaces.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "platform/assets/Font.h"
#include "platform/ui/TextGenerator.h"
#include "platform/ui/Utf8.h"

using namespace slg::platform;

namespace {

// Wraps one fixed paragraph at 18 pixels into a width of 300 and reports the number of lines. Both
// benchmarks load the same font before timing; one hands the text to the generator, the other
// decodes it to code points once and then walks them, adding up advances.
const char* kParagraph =
    "The quick brown fox jumps over the lazy dog while seven wizards box quietly behind the old mill; "
    "every morning the village wakes to the smell of bread, and the river carries the sound of bells far "
    "beyond the hills where nobody has walked for a hundred years.";

AssetRef<Font> LoadFont() {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return AssetRef<Font>(Font::Decode("DejaVuSans", std::move(bytes)));
}

void LayoutOurs(benchmark::State& state) {
    AssetRef<Font> font = LoadFont();
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = 18;
    s.generationExtents = {300.0f, 400.0f};
    s.verticalOverflow = VerticalWrapMode::Overflow;
    TextGenerator gen;
    for (auto _ : state) {
        // Text and settings are the same in each pass, so the previous result is dropped first to
        // have the layout done again.
        gen.Invalidate();
        gen.Populate(kParagraph, s);
        benchmark::DoNotOptimize(gen.lineCount());
    }
}

void LayoutReference(benchmark::State& state) {
    AssetRef<Font> font = LoadFont();
    FT_Face face = font->face();
    const std::vector<char32_t> cps = Utf8::Decode(kParagraph);
    for (auto _ : state) {
        FT_Set_Pixel_Sizes(face, 0, 18);
        int lines = 1;
        long x = 0;
        long lastBreakX = -1;
        for (char32_t c : cps) {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT);
            // Advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 620 becomes 10
            // and 600 becomes 9.
            const long advance = (face->glyph->advance.x + 32) >> 6;
            if (c == ' ') lastBreakX = x + advance;
            // Spaces never start a new line; they may hang over the edge.
            if (c != ' ' && x + advance > 300) {
                ++lines;
                // The unfinished word moves down: with x 290 and the last break at 250, the new
                // line starts at 40. A word with no space before it on the line is cut here.
                x = lastBreakX >= 0 ? x - lastBreakX : 0;
                lastBreakX = -1;
            }
            x += advance;
        }
        benchmark::DoNotOptimize(lines);
    }
}

}  // namespace

BENCHMARK(LayoutOurs)->Name("paragraphLayout/ours");
BENCHMARK(LayoutReference)->Name("paragraphLayout/reference");

SLG_BENCH_MAIN()
