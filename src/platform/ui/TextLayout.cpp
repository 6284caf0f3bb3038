// TextLayout: greedy line breaking at allowed break points, then placement inside the extents.
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/LineBreakRules.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Utf8.h"

namespace slg::platform {

namespace {

// A tab is as wide as this many spaces.
constexpr int kTabSpaces = 4;
// Marks that the current line has no recorded break point; zero would not do, being a valid item
// index.
constexpr size_t kNoBreak = static_cast<size_t>(-1);

// One parsed character with its resolved size, style and metrics. `source` points into the
// RichTextRun, so the run must outlive the items and its character vector must not change.
struct Item {
    const StyledChar* source = nullptr;
    int px = 0;
    FontStyle style = FontStyle::Normal;
    float advance = 0.0f;
    bool markup = false;
    bool newline = false;
    bool whitespace = false;
    bool draws = false;  // produces a quad
    CharacterInfo info;
    Color32 color;
};

// A half-open range [begin, end) of items. BreakLines sets only the range; Measure fills in the
// rest, so nothing else may be read before it has run.
struct Line {
    size_t begin = 0;
    size_t end = 0;
    float width = 0.0f;  // advances up to the last visible non-space character
    bool hasInk = false;
    float inkMin = 0.0f;  // pen-relative ink extent of the drawn glyphs
    float inkMax = 0.0f;
    int px = 0;
    FontLineMetrics metrics;
    float step = 0.0f;
};

// Turns layout units into whole pixels, for example 13 at scale 1.25 gives 16.25 and so 16, before
// the clamp.
int ScaledSize(float size, float scale) {
    return FontAtlas::ClampSize(static_cast<int>(std::lround(size * scale)));
}

// Works in two passes: the first resolves styles and collects the glyph requests, the second reads
// the metrics. Reading between requests could keep texture coordinates that a later atlas rebuild
// moves.
std::vector<Item> Prepare(const RichTextRun& run, int basePx, const TextGenerationSettings& s, float scale,
                          FontAtlas& atlas) {
    std::vector<Item> items(run.chars.size());
    std::vector<FontAtlas::GlyphRequest> requests;
    requests.reserve(items.size());
    const Color32 baseColor(s.color);
    for (size_t i = 0; i < items.size(); ++i) {
        const StyledChar& c = run.chars[i];
        Item& item = items[i];
        item.source = &c;
        item.markup = c.markup;
        // A size set on the character wins over basePx, so best fit only changes characters
        // without a size of their own.
        item.px = c.size > 0 ? ScaledSize(static_cast<float>(c.size), scale) : basePx;
        // Markup can add bold or italic to the settings' style but not remove it: a bold setting
        // with an italic character gives BoldAndItalic.
        item.style = MakeFontStyle(IsBold(s.fontStyle) || c.bold, IsItalic(s.fontStyle) || c.italic);
        item.color = c.color ? *c.color : baseColor;
        if (c.markup) continue;
        if (c.codepoint == '\n') {
            item.newline = true;
            continue;
        }
        // Other control characters keep zero advance and draw nothing, yet stay in the list so
        // that character indices still match the text. The second pass repeats this test so that
        // it reads only glyphs requested here.
        if (c.codepoint != '\t' && LineBreakRules::IsControl(c.codepoint)) continue;
        item.whitespace = LineBreakRules::IsWhitespace(c.codepoint);
        item.draws = !item.whitespace;
        requests.push_back({c.codepoint == '\t' ? U' ' : c.codepoint, item.px, item.style});
    }
    atlas.RequestGlyphs(requests);
    for (Item& item : items) {
        if (item.markup || item.newline) continue;
        const char32_t cp = item.source->codepoint;
        if (cp != '\t' && LineBreakRules::IsControl(cp)) continue;
        atlas.GetCharacterInfo(cp == '\t' ? U' ' : cp, item.info, item.px, item.style);
        item.advance = static_cast<float>(item.info.advance) * (cp == '\t' ? kTabSpaces : 1);
    }
    return items;
}

// Visible characters of [from, to) and the last of them.
bool LastVisible(const std::vector<Item>& items, size_t from, size_t to, size_t& last) {
    bool found = false;
    for (size_t k = from; k < to; ++k)
        if (!items[k].markup && !items[k].newline) last = k, found = true;
    return found;
}

// Returns ranges that cover all items without gaps, markup included. There is always at least one
// line, and a trailing newline adds an empty one: "a\n" gives [0,2) and [2,2).
std::vector<Line> BreakLines(const std::vector<Item>& items, bool wrap, float width) {
    std::vector<Line> lines;
    size_t start = 0;
    size_t breakAt = kNoBreak;
    size_t prev = 0;
    bool hasPrev = false;
    float x = 0.0f;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.markup) continue;
        if (item.newline) {
            // The newline belongs to the line it ends.
            lines.push_back({start, i + 1});
            start = i + 1;
            x = 0.0f;
            breakAt = kNoBreak;
            hasPrev = false;
            continue;
        }
        // Whitespace never starts a wrap. It still adds to x, so spaces may hang past the edge and
        // the next non-space character is the one that moves down.
        if (wrap && !item.whitespace) {
            const char32_t cp = item.source->codepoint;
            // Checked before the overflow test so that a break directly in front of this character
            // can be used at once. As `prev` skips markup, tags between the two characters go to
            // the new line.
            if (hasPrev && LineBreakRules::CanBreakBetween(items[prev].source->codepoint, cp))
                breakAt = prev + 1;
            // Requiring an earlier character on the line means that one wider than the rectangle
            // still gets placed, instead of producing empty lines.
            if (hasPrev && x + item.advance > width + TextLayout::kFitTolerance) {
                // Without a break point the word is cut right before this character. With advances
                // of 10, width 30 and a break allowed after the space, "a bcd" overflows at c (30
                // + 10), cuts at 2 and gives [0,2) and [2,5).
                const size_t cut = breakAt != kNoBreak && breakAt > start ? breakAt : i;
                lines.push_back({start, cut});
                start = cut;
                breakAt = kNoBreak;
                x = 0.0f;
                // Characters after the cut move to the new line, so their advances are summed
                // again; in "a bcd" only b is carried and x restarts at 10.
                for (size_t k = cut; k < i; ++k) x += items[k].advance;
                hasPrev = LastVisible(items, cut, i, prev);
            }
        }
        x += item.advance;
        prev = i;
        hasPrev = true;
    }
    lines.push_back({start, items.size()});
    return lines;
}

// Walks the line with a pen starting at zero, so widths and ink bounds are relative to the line's
// own start.
void Measure(Line& line, const std::vector<Item>& items, int basePx, float lineSpacing, FontAtlas& atlas) {
    float pen = 0.0f;
    line.px = 0;
    for (size_t k = line.begin; k < line.end; ++k) {
        const Item& item = items[k];
        if (item.markup) continue;
        line.px = std::max(line.px, item.px);
        if (!item.newline && !item.whitespace) {
            // Set only at non-space characters, which leaves trailing spaces out of alignment: "ab
            // " with advances of 10 has width 20 while the pen ends at 30.
            line.width = pen + item.advance;
        }
        if (item.draws) {
            const float inkMin = pen + static_cast<float>(item.info.minX);
            const float inkMax = pen + static_cast<float>(item.info.maxX);
            // The first glyph seeds the bounds; starting from zero would stretch them for a line
            // whose ink begins at 2.
            line.inkMin = line.hasInk ? std::min(line.inkMin, inkMin) : inkMin;
            line.inkMax = line.hasInk ? std::max(line.inkMax, inkMax) : inkMax;
            line.hasInk = true;
        }
        pen += item.advance;
    }
    // A line with nothing but markup, or with no items, still needs a height.
    if (line.px == 0) line.px = basePx;
    line.metrics = atlas.LineMetrics(line.px);
    line.step = static_cast<float>(line.metrics.lineHeight) * lineSpacing;
}

struct Breaking {
    std::vector<Item> items;
    std::vector<Line> lines;
    float totalHeight = 0.0f;
    float maxWidth = 0.0f;
};

// Glyphs are prepared afresh for each basePx, since advances, and with them the line breaks,
// depend on the pixel size.
Breaking LayOut(const RichTextRun& run, int basePx, const TextGenerationSettings& s, float scale, float width,
                FontAtlas& atlas) {
    Breaking b;
    b.items = Prepare(run, basePx, s, scale, atlas);
    b.lines = BreakLines(b.items, s.horizontalOverflow == HorizontalWrapMode::Wrap, width);
    for (Line& line : b.lines) {
        Measure(line, b.items, basePx, s.lineSpacing, atlas);
        b.totalHeight += line.step;
        b.maxWidth = std::max(b.maxWidth, line.width);
    }
    return b;
}

// Both directions are tested whatever the overflow modes. Even wrapped text can be too wide, when
// a single character exceeds the width.
bool Fits(const Breaking& b, float width, float height) {
    return b.totalHeight <= height + TextLayout::kFitTolerance &&
           b.maxWidth <= width + TextLayout::kFitTolerance;
}

// The largest size in [minPx, maxPx] whose layout fits; the smallest when none does.
Breaking BestFit(const RichTextRun& run, const TextGenerationSettings& s, float scale, float width,
                 float height, FontAtlas& atlas, int& usedPx) {
    int lo = ScaledSize(static_cast<float>(s.resizeTextMinSize), scale);
    int hi = ScaledSize(static_cast<float>(s.resizeTextMaxSize), scale);
    if (lo > hi) std::swap(lo, hi);
    usedPx = lo;
    while (lo < hi) {
        // Rounds up so that `lo = mid` makes progress: for 10 and 11 it tries 11, where rounding
        // down would try 10 forever. From 10 to 40 with 17 as the largest fit, it tries 25, 17,
        // 21, 19 and 18. The search relies on smaller sizes fitting whenever a larger one does.
        const int mid = (lo + hi + 1) / 2;
        if (Fits(LayOut(run, mid, s, scale, width, atlas), width, height))
            lo = mid;
        else
            hi = mid - 1;
    }
    usedPx = lo;
    // The last trial may have been a size that failed, and the minimum may never have been tried,
    // so the chosen size is laid out again.
    return LayOut(run, lo, s, scale, width, atlas);
}

// An index past the end occurs for the empty line after a trailing newline and maps to the text's
// full UTF-16 length.
int Utf16At(const RichTextRun& run, size_t index) {
    return index < run.chars.size() ? run.chars[index].utf16Index : run.utf16Length;
}

// Glyph bounds are relative to the baseline with y up: at baseline 50, maxY 12 and minY -3 give a
// top of 62 and a bottom of 47.
void EmitQuad(const Item& item, float x, float baseline, std::vector<UIVertex>& verts) {
    const float left = x + static_cast<float>(item.info.minX);
    const float right = x + static_cast<float>(item.info.maxX);
    const float top = baseline + static_cast<float>(item.info.maxY);
    const float bottom = baseline + static_cast<float>(item.info.minY);
    UIVertex v;
    v.color = item.color;
    v.position = {left, top, 0.0f};
    v.uv0 = item.info.uvTopLeft;
    verts.push_back(v);
    v.position = {right, top, 0.0f};
    v.uv0 = item.info.uvTopRight;
    verts.push_back(v);
    v.position = {right, bottom, 0.0f};
    v.uv0 = item.info.uvBottomRight;
    verts.push_back(v);
    v.position = {left, bottom, 0.0f};
    v.uv0 = item.info.uvBottomLeft;
    verts.push_back(v);
}

}  // namespace

// Parses the markup, breaks the text into lines, decides how many are shown and then places them
// from the top down. Positions are pixels relative to the pivot with y up, so each line lowers
// `top` by its step.
TextLayoutResult TextLayout::Run(std::string_view text, const TextGenerationSettings& s, FontAtlas& atlas) {
    TextLayoutResult result;
    const float scale = s.scaleFactor > 0.0f ? s.scaleFactor : 1.0f;
    const float width = std::max(0.0f, s.generationExtents.x * scale);
    const float height = std::max(0.0f, s.generationExtents.y * scale);
    const RichTextRun run = RichText::Parse(text, s.richText);
    result.links = run.links;

    int basePx = ScaledSize(static_cast<float>(s.fontSize), scale);
    // BestFit overwrites basePx with the size it chose, which is why the font size is stored only
    // afterwards.
    Breaking b = s.resizeTextForBestFit ? BestFit(run, s, scale, width, height, atlas, basePx)
                                        : LayOut(run, basePx, s, scale, width, atlas);
    result.fontSize = basePx;

    size_t visible = b.lines.size();
    float total = b.totalHeight;
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        float used = 0.0f;
        // Drops whole lines from the bottom: height 50 with steps of 20 keeps two, as a third
        // would need 60. Even the first line is dropped if it does not fit.
        visible = 0;
        while (visible < b.lines.size() && used + b.lines[visible].step <= height + kFitTolerance)
            used += b.lines[visible++].step;
        total = used;
    }

    const float hf = HorizontalFactor(s.textAnchor);
    const float vf = VerticalFactor(s.textAnchor);
    const float rectLeft = -s.pivot.x * width;
    const float rectTop = (1.0f - s.pivot.y) * height;
    // With height 50, pivot 0.5, a middle anchor and 40 of text, the top is 25 - 10 * 0.5 = 20.
    // Taller text makes the difference negative, so 70 starts at 35 and spills evenly over both
    // edges.
    float top = rectTop - (height - total) * vf;
    const float blockTop = top;
    float extentLeft = 0.0f;
    float extentRight = 0.0f;
    // Used as they stand when no line is visible, so the caret still follows the anchor.
    float caretX = rectLeft + width * hf;
    float caretY = top;

    for (size_t l = 0; l < visible; ++l) {
        const Line& line = b.lines[l];
        const bool byInk = s.alignByGeometry && line.hasInk;
        const float lineWidth = byInk ? line.inkMax - line.inkMin : line.width;
        // Taking off inkMin puts the ink, not the pen, at the aligned place: ink from 3 to 43
        // centred in 100 starts the pen at 27 and the ink at 30.
        const float lineX = rectLeft + (width - lineWidth) * hf - (byInk ? line.inkMin : 0.0f);
        const float baseline = top - static_cast<float>(line.metrics.ascent);
        const float inkHeight = static_cast<float>(line.metrics.ascent - line.metrics.descent);
        // The reported height is rounded, but placement goes on with the exact step, so rounding
        // does not add up over the lines.
        result.lines.push_back(
            {Utf16At(run, line.begin), static_cast<int>(std::lround(line.step)), top, line.step - inkHeight});
        const float left = lineX + (byInk ? line.inkMin : 0.0f);
        extentLeft = l == 0 ? left : std::min(extentLeft, left);
        extentRight = l == 0 ? left + lineWidth : std::max(extentRight, left + lineWidth);

        float pen = 0.0f;
        for (size_t k = line.begin; k < line.end; ++k) {
            const Item& item = b.items[k];
            const int units = Utf8::Utf16Units(item.source->codepoint);
            const int characterIndex = static_cast<int>(result.characters.size());
            result.characters.push_back({{lineX + pen, top}, item.advance});
            // A character outside the BMP takes two UTF-16 units; the second entry has no width
            // and keeps later indices in step with the string. The quad refers to the first.
            if (units == 2) result.characters.push_back({{lineX + pen, top}, 0.0f});
            if (!item.markup) result.characterCountVisible += units;
            if (item.draws) {
                result.quadCharacters.push_back(characterIndex);
                EmitQuad(item, lineX + pen, baseline, result.verts);
            }
            pen += item.advance;
        }
        // The pen includes trailing spaces, so the caret stands after them although they do not
        // count in the line's width.
        caretX = lineX + pen;
        caretY = top;
        top -= line.step;
    }
    result.characters.push_back({{caretX, caretY}, 0.0f});
    if (run.chars.empty()) {
        // An empty label takes no room, but keeps one line for a caret.
        result.lines.assign(
            1, {0, b.lines.empty() ? 0 : static_cast<int>(std::lround(b.lines[0].step)), blockTop, 0.0f});
        result.rectExtents = Rect(caretX, blockTop, 0.0f, 0.0f);
    } else {
        // By now `top` has moved below the last visible line, so it is the box's lower edge and
        // the height is the sum of the visible steps.
        result.rectExtents = Rect(extentLeft, top, extentRight - extentLeft, blockTop - top);
    }
    return result;
}

}  // namespace slg::platform
