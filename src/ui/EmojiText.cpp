// EmojiText: the shared table, code replacement, and the mesh with picture quads.
#include "ui/EmojiText.h"

#include <charconv>
#include <vector>

#include "assets/AB.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Log.h"
#include "platform/base/TextUtil.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/TextLayoutCache.h"
#include "platform/ui/Utf8.h"

namespace slg {

namespace {

// Draws text in which codes such as [12] appear as pictures from an atlas. Each code is replaced
// by the two characters %%, the result is laid out as ordinary text, and the mesh step puts a
// picture quad in place of the first placeholder and skips the second. A picture is found again by
// the UTF-16 index of its first placeholder, so ReplaceCodes has to count units as the layout's
// quadCharacters does. The preferred sizes measure the same replaced text, which keeps them in
// step with what is drawn.
constexpr size_t kCodeColumn = 1;
constexpr size_t kXColumn = 3;
constexpr size_t kYColumn = 4;
constexpr size_t kSizeColumn = 5;
// The picture's cell is sampled inset by 1/64 of its side on each edge, so neighbouring cells of the
// atlas never bleed in.
constexpr float kInset = 0.03125f * 0.5f;

std::optional<float> ParseFloat(std::string_view text) {
    text = platform::Trim(text, " \t");
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole cell has to be a number: "0.5" is accepted, "0.5x" and an empty cell are not.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Length of the code ("[" digits "]") starting at `pos`, or 0.
size_t CodeLengthAt(std::string_view text, size_t pos) {
    // The caller must pass a position inside the text. For "[12]" the scan stops at index 3 and
    // the length is 4; "[]", "[1a]" and an unclosed "[12" give 0 and stay plain text.
    if (text[pos] != '[') return 0;
    size_t end = pos + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == pos + 1 || end >= text.size() || text[end] != ']') return 0;
    return end - pos + 1;
}

}  // namespace

EmojiText::EmojiMap EmojiText::ParseEmojiTable(std::string_view table) {
    EmojiMap map;
    const std::vector<std::string_view> lines = platform::Split(table, '\n');
    // Starts at 1 because the first line is not data.
    for (size_t i = 1; i < lines.size(); ++i) {
        // Files with Windows line ends leave a carriage return after the split.
        const std::string_view line = platform::TrimRight(lines[i], "\r");
        if (line.empty()) continue;
        const std::vector<std::string_view> columns = platform::Split(line, '\t');
        std::optional<float> x, y, size;
        // A short line leaves all three values empty, and the test below then stops before it
        // reads the code column.
        if (columns.size() > kSizeColumn) {
            x = ParseFloat(columns[kXColumn]);
            y = ParseFloat(columns[kYColumn]);
            size = ParseFloat(columns[kSizeColumn]);
        }
        // One bad line costs that picture only, not the whole table.
        if (!x || !y || !size || columns[kCodeColumn].empty()) {
            platform::Log::WarningF("emoji table line {0} skipped: {1}", i + 1, line);
            continue;
        }
        // The key keeps its brackets, since ReplaceCodes looks up the code as it stands in the
        // text. A repeated code takes the later line's values.
        map[std::string(columns[kCodeColumn])] = EmojiInfo{*x, *y, *size};
    }
    return map;
}

void EmojiText::LoadEmojiTable() {
    // The empty map is set before the read, so a failed load is not tried again at each mesh
    // build; codes then have no pictures.
    m_EmojiIndexDict.emplace();
    const auto asset = AB::GetAssetText("data", "emoji");
    if (!asset) {
        platform::Log::Error("emoji table \"emoji\" of bundle \"data\" could not be read");
        return;
    }
    *m_EmojiIndexDict = ParseEmojiTable(asset->text());
}

std::string EmojiText::ReplaceCodes(std::string_view text, const EmojiMap* known, PictureMap* pictures) {
    std::string out;
    out.reserve(text.size());
    int units = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // Codes missing from the table become %% too. "a[1]b" turns into "a%%b", with the picture
        // recorded at unit 1 and b at unit 3.
        if (const size_t length = CodeLengthAt(text, pos)) {
            // The measuring calls pass null for both, which gives the same text without recording
            // pictures.
            if (known && pictures) {
                const auto found = known->find(std::string(text.substr(pos, length)));
                if (found != known->end()) (*pictures)[units] = found->second;
            }
            out += "%%";
            units += 2;
            pos += length;
            continue;
        }
        const size_t start = pos;
        // DecodeNext moves pos past the character, and the bytes from start to pos are copied
        // unchanged. A character beyond U+FFFF counts as two units.
        units += platform::Utf8::Utf16Units(platform::Utf8::DecodeNext(text, pos));
        out.append(text.substr(start, pos - start));
    }
    return out;
}

std::string EmojiText::emojiText() const {
    return ReplaceCodes(text_, nullptr, nullptr);
}

float EmojiText::preferredWidth() const {
    if (!font()) return 0.0f;
    return platform::TextLayoutCache::Shared().PreferredWidth(
               emojiText(), GetGenerationSettings(platform::Vector2::zero)) /
           pixelsPerUnit();
}

float EmojiText::preferredHeight() const {
    if (!font()) return 0.0f;
    // Height depends on where lines wrap, so the current width is passed, with no height given.
    const platform::Vector2 extents(GetPixelAdjustedRect().width, 0.0f);
    return platform::TextLayoutCache::Shared().PreferredHeight(emojiText(), GetGenerationSettings(extents)) /
           pixelsPerUnit();
}

void EmojiText::AddPlainQuad(const platform::UIVertex* glyph, float unit, platform::VertexHelper& vh) {
    for (size_t k = 0; k < 4; ++k) {
        m_TempVerts[k] = glyph[k];
        m_TempVerts[k].position = glyph[k].position * unit;
    }
    vh.AddUIVertexQuad(m_TempVerts);
}

void EmojiText::AddPictureQuad(const platform::UIVertex* glyph, const EmojiInfo& p, float unit,
                               platform::VertexHelper& vh) {
    const platform::UIVertex& tl = glyph[0];
    const platform::UIVertex& tr = glyph[1];
    const platform::UIVertex& br = glyph[2];
    const platform::UIVertex& bl = glyph[3];
    const float cw = tr.position.x - tl.position.x;
    const float ch = tr.position.y - br.position.y;
    // The picture is about 1.4 glyph widths wide, set a little right of the first placeholder and
    // centred on its height.
    const float w = cw * 2.0f * ICON_SCALE_OF_DOUBLE_SYMBOLE;
    const float u = w * 0.100000024f;
    const float h = (w - ch * ICON_SCALE_OF_DOUBLE_SYMBOLE) * 0.5f;
    const float w2 = w + u - cw * ICON_SCALE_OF_DOUBLE_SYMBOLE;
    // Glyph corners arrive from the top left clockwise; the picture runs from the bottom left
    // counterclockwise. The moves and uvs below follow this order, so all three must change
    // together.
    m_TempVerts = {bl, br, tr, tl};
    const platform::Vector3 moves[4] = {{u, -h, 0.0f}, {w2, -h, 0.0f}, {w2, h, 0.0f}, {u, h, 0.0f}};
    // For a cell of side 0.125 the inset is about 0.00195, so x is sampled from p.x + 0.00195 to
    // p.x + 0.12305.
    const float s = p.size * kInset;
    const platform::Vector2 uvs[4] = {{p.x + s, p.y + s},
                                      {p.x - s + p.size, p.y + s},
                                      {p.x - s + p.size, p.y - s + p.size},
                                      {p.x + s, p.y - s + p.size}};
    for (size_t k = 0; k < 4; ++k) {
        m_TempVerts[k].position = (m_TempVerts[k].position + moves[k]) * unit;
        // The atlas position goes into uv1; the rest of the vertex keeps what was copied from the
        // glyph.
        m_TempVerts[k].uv1 = uvs[k];
    }
    vh.AddUIVertexQuad(m_TempVerts);
}

void EmojiText::OnPopulateMesh(platform::VertexHelper& vh) {
    vh.Clear();
    if (!font()) return;
    // Loaded at the first mesh build that has a font, not at start-up.
    if (!m_EmojiIndexDict) LoadEmojiTable();
    PictureMap pictures;
    const std::string laidOut =
        ReplaceCodes(text_, supportRichText() ? &*m_EmojiIndexDict : nullptr, &pictures);

    // Tracking stays off while the layout is made and its vertices are used. The call at the end
    // switches it back on for an active, enabled label, so a return added in between would leave
    // it off.
    SetFontRebuildTracking(this, false);
    const auto layout = platform::TextLayoutCache::Shared().Layout(
        laidOut, GetGenerationSettings(rectTransform()->rect().size()));
    const std::vector<platform::UIVertex>& verts = layout->verts();
    const std::vector<int>& sources = layout->quadCharacters();
    if (!verts.empty()) {
        // Layout positions are in pixels; this factor brings them to the label's own units.
        const float unit = 1.0f / pixelsPerUnit();
        if (FirstVertexSnap(verts) != platform::Vector2::zero || pictures.empty()) {
            AddGlyphQuads(verts, vh);
        } else {
            const size_t quads = verts.size() / 4;
            for (size_t q = 0; q < quads; ++q) {
                const platform::UIVertex* glyph = &verts[q * 4];
                // sources gives the character index behind each quad; a quad beyond its end is
                // drawn as a plain glyph.
                const auto picture = q < sources.size() ? pictures.find(sources[q]) : pictures.end();
                if (picture == pictures.end()) {
                    AddPlainQuad(glyph, unit, vh);
                    continue;
                }
                AddPictureQuad(glyph, picture->second, unit, vh);
                // The second placeholder draws nothing (when it is on a visible line at all).
                if (q + 1 < quads && q + 1 < sources.size() && sources[q + 1] == sources[q] + 1) ++q;
            }
        }
    }
    SetFontRebuildTracking(this, isActiveAndEnabled());
}

void RegisterEmojiText() {
    platform::Reflect::Class<EmojiText>("EmojiText")
        .Base<platform::Text>()
        .StaticProperty("ICON_SCALE_OF_DOUBLE_SYMBOLE",
                        [] { return EmojiText::ICON_SCALE_OF_DOUBLE_SYMBOLE; })
        .Property("emojiText", &EmojiText::emojiText)
        .Property("preferredWidth", &EmojiText::preferredWidth)
        .Property("preferredHeight", &EmojiText::preferredHeight);
}

}  // namespace slg
