// FontAtlas: glyph rendering, shelf packing and texture growth.
#include "platform/ui/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/base/Log.h"
#include "platform/ui/Utf8.h"

namespace slg::platform {

namespace {

// One pixel of empty space round every glyph so bilinear sampling never bleeds into a neighbour.
constexpr int kPadding = 1;

// The weak pointer keeps this table from holding a font alive. The raw key is only compared, not
// followed, so it may outlast its font until the entry is pruned.
struct AtlasEntry {
    std::weak_ptr<Font> font;
    const Font* key = nullptr;
    std::unique_ptr<FontAtlas> atlas;
};

// Each atlas sits behind a unique_ptr, so references handed out by Of stay valid when the vector
// grows or shifts; they end when the atlas's own entry is erased.
std::vector<AtlasEntry>& Atlases() {
    static std::vector<AtlasEntry> atlases;
    return atlases;
}

// One list serves the atlases of all fonts, and a listener is told which font changed. Ids count
// up from 1 and are not reused, so an old id cannot remove a newer listener.
struct Listeners {
    int nextId = 1;
    std::vector<std::pair<int, FontAtlas::RebuiltListener>> list;
};

Listeners& RebuiltListeners() {
    static Listeners listeners;
    return listeners;
}

void PruneGone() {
    auto& atlases = Atlases();
    std::erase_if(atlases, [](const AtlasEntry& e) {
        auto font = e.font.lock();
        return !font || font->IsDestroyed();
    });
}

// FreeType measures in 1/64 pixel; adding 32, half a pixel, before the shift rounds to the nearest
// whole one. 95 gives 127 >> 6 = 1 and 100 gives 132 >> 6 = 2.
int RoundFixed(FT_Pos value) {
    return static_cast<int>((value + 32) >> 6);
}

}  // namespace

// Pruning must come before the search: a new font may be allocated at the address of a dead one
// and would otherwise be given that font's atlas. An empty reference throws.
FontAtlas& FontAtlas::Of(const AssetRef<Font>& font) {
    if (!font) throw std::invalid_argument("FontAtlas: no font");
    PruneGone();
    for (auto& entry : Atlases())
        if (entry.key == font.get()) return *entry.atlas;
    Atlases().push_back({font.shared(), font.get(), std::make_unique<FontAtlas>(font.shared())});
    return *Atlases().back().atlas;
}

void FontAtlas::Forget(const Font* font) {
    std::erase_if(Atlases(), [font](const AtlasEntry& e) { return e.key == font; });
    PruneGone();
}

// Storing and looking up both pass through this clamp, so an out-of-range size finds the glyph
// that was stored under the limit.
int FontAtlas::ClampSize(int size) {
    return std::clamp(size, kMinFontSize, kMaxFontSize);
}

FontAtlas::FontAtlas(const std::shared_ptr<Font>& font) : font_(font) {
    ResetTexture(kInitialSide, kInitialSide);
}

// Packs the character into bits 0 to 20, enough for all of Unicode, the size into the ten bits
// from 21 and the style from bit 31 up. Sizes must stay below 1024 to remain distinct. Character
// 65 at size 20 with style bits 0 gives 65 + 20 * 2097152 = 41943105.
uint64_t FontAtlas::Key(char32_t character, int size, FontStyle style) {
    return static_cast<uint64_t>(character & 0x1FFFFF) | (static_cast<uint64_t>(size & 0x3FF) << 21) |
           (static_cast<uint64_t>(style) << 31);
}

// Starts a new, empty texture object and forgets the shelves, but leaves the placed flags of the
// glyphs alone. The caller has to place them again, as Repack does.
void FontAtlas::ResetTexture(int width, int height) {
    texture_ = std::make_shared<Texture2D>("Font Texture", width, height);
    shelves_.clear();
}

FontLineMetrics FontAtlas::LineMetrics(int size) {
    size = ClampSize(size);
    if (auto it = lineMetrics_.find(size); it != lineMetrics_.end()) return it->second;
    auto font = font_.lock();
    FontLineMetrics metrics;
    if (font && font->face() && FT_Set_Pixel_Sizes(font->face(), 0, static_cast<FT_UInt>(size)) == 0) {
        const FT_Size_Metrics& m = font->face()->size->metrics;
        metrics.ascent = RoundFixed(m.ascender);
        metrics.descent = RoundFixed(m.descender);
        metrics.lineHeight = RoundFixed(m.height);
        // Descent is negative below the baseline, so subtracting it adds: ascent 15 and descent -4
        // give a line height of 19.
        if (metrics.lineHeight <= 0) metrics.lineHeight = metrics.ascent - metrics.descent;
    } else {
        metrics = {size, 0, size};
    }
    lineMetrics_.emplace(size, metrics);
    return metrics;
}

// Each early return hands back a glyph with an empty bitmap. Place treats that as blank, so a
// glyph that cannot be rendered takes no room and is not tried again on the next request.
FontAtlas::Glyph FontAtlas::RenderGlyph(char32_t character, int size, FontStyle style) const {
    Glyph glyph;
    glyph.info.index = static_cast<int>(character);
    glyph.info.size = size;
    glyph.info.style = style;
    auto font = font_.lock();
    if (!font || !font->face()) return glyph;
    FT_Face face = font->face();
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return glyph;
    // A character the font lacks shows the font's missing-glyph box, as the engine's labels do.
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // Embedded bitmaps are refused so that the slot holds an outline, which the slanting below
    // needs.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (IsBold(style)) FT_GlyphSlot_Embolden(slot);
    if (IsItalic(style)) FT_GlyphSlot_Oblique(slot);
    // Read after emboldening, which widens the advance, and before rendering, so the spacing
    // survives a failed render.
    glyph.info.advance = RoundFixed(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.bitmapWidth = static_cast<int>(bitmap.width);
    glyph.bitmapHeight = static_cast<int>(bitmap.rows);
    glyph.info.minX = slot->bitmap_left;
    glyph.info.maxX = slot->bitmap_left + glyph.bitmapWidth;
    glyph.info.maxY = slot->bitmap_top;
    // Both values are relative to the baseline with y pointing up: a bitmap 15 rows high whose top
    // is at 12 reaches down to -3.
    glyph.info.minY = slot->bitmap_top - glyph.bitmapHeight;
    glyph.coverage.resize(static_cast<size_t>(glyph.bitmapWidth) * static_cast<size_t>(glyph.bitmapHeight));
    for (int row = 0; row < glyph.bitmapHeight; ++row) {
        // Rows are copied one by one because the pitch, the byte distance between rows, can be
        // larger than the width.
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(src, src + glyph.bitmapWidth,
                  glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.bitmapWidth);
    }
    return glyph;
}

// Puts the glyph on the first shelf that is high and wide enough, or opens a new shelf on top. In
// an empty 256 by 256 texture a 10 by 12 glyph opens a shelf 13 high; an 8 by 9 one follows at x
// 11, and one 14 high opens the next shelf at y 13. False means no room, with the shelves
// unchanged.
bool FontAtlas::Place(Glyph& glyph) {
    const int w = glyph.bitmapWidth + kPadding;
    const int h = glyph.bitmapHeight + kPadding;
    if (glyph.bitmapWidth == 0 || glyph.bitmapHeight == 0) {
        // Blank glyphs (spaces) take no room; their texture coordinates stay at the origin.
        glyph.placed = true;
        glyph.x = glyph.y = 0;
        UpdateUVs(glyph);
        return true;
    }
    if (w > texture_->width() || h > texture_->height()) return false;
    for (Shelf& shelf : shelves_) {
        if (h <= shelf.height && shelf.usedWidth + w <= texture_->width()) {
            glyph.x = shelf.usedWidth;
            glyph.y = shelf.y;
            shelf.usedWidth += w;
            glyph.placed = true;
            Blit(glyph);
            UpdateUVs(glyph);
            return true;
        }
    }
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (top + h > texture_->height()) return false;
    shelves_.push_back({top, h, w});
    glyph.x = 0;
    glyph.y = top;
    glyph.placed = true;
    Blit(glyph);
    UpdateUVs(glyph);
    return true;
}

void FontAtlas::Blit(const Glyph& glyph) {
    // Bitmap rows run from the top; texture rows from the bottom.
    for (int row = 0; row < glyph.bitmapHeight; ++row) {
        // For a glyph 12 rows high placed at y 13, bitmap row 0 goes to texture row 24 and row 11
        // to row 13.
        const int ty = glyph.y + glyph.bitmapHeight - 1 - row;
        for (int col = 0; col < glyph.bitmapWidth; ++col) {
            const uint8_t a = glyph.coverage[static_cast<size_t>(row * glyph.bitmapWidth + col)];
            texture_->SetPixel32(glyph.x + col, ty, Color32(255, 255, 255, a));
        }
    }
}

// The coordinates are fractions of the texture size and go stale when it grows, so Repack must
// place glyphs again and not merely keep their pixel positions. Padding is left out of the
// rectangle.
void FontAtlas::UpdateUVs(Glyph& glyph) const {
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    const float u0 = static_cast<float>(glyph.x) / w;
    const float u1 = static_cast<float>(glyph.x + glyph.bitmapWidth) / w;
    const float v0 = static_cast<float>(glyph.y) / h;
    const float v1 = static_cast<float>(glyph.y + glyph.bitmapHeight) / h;
    glyph.info.uvBottomLeft = {u0, v0};
    glyph.info.uvBottomRight = {u1, v0};
    glyph.info.uvTopRight = {u1, v1};
    glyph.info.uvTopLeft = {u0, v1};
}

// Doubles the shorter side, the width first on a tie: 256 by 256 becomes 512 by 256, then 512 by
// 512. Success leaves an empty texture behind; false leaves the current one untouched.
bool FontAtlas::Grow() {
    int w = texture_->width();
    int h = texture_->height();
    if (w >= kMaxSide && h >= kMaxSide) return false;
    if (w <= h)
        w = std::min(w * 2, kMaxSide);
    else
        h = std::min(h * 2, kMaxSide);
    ResetTexture(w, h);
    return true;
}

void FontAtlas::Repack(const std::vector<uint64_t>& mustPlace) {
    // Grow until everything fits; at the largest size keep only what this request needs.
    for (;;) {
        const bool grown = Grow();
        if (!grown) {
            ResetTexture(texture_->width(), texture_->height());
            // Glyphs outside this request lose their place but keep their rendered coverage.
            // RequestGlyphs and Character check the flag and place them again when they are next
            // asked for.
            for (auto& [key, glyph] : glyphs_) glyph.placed = false;
            for (uint64_t key : mustPlace) {
                Glyph& glyph = glyphs_.at(key);
                // The placed test skips characters that occur twice in the request. The warning is
                // logged once per atlas.
                if (!glyph.placed && !Place(glyph) && !warnedFull_) {
                    warnedFull_ = true;
                    Log::Warning("Font texture is full: some glyphs have no texture space");
                }
            }
            return;
        }
        bool all = true;
        // Goes through every glyph known so far, oldest first, since growing has emptied the
        // texture. One that does not fit ends the pass, and the next round starts over on a larger
        // texture.
        for (uint64_t key : order_) {
            Glyph& glyph = glyphs_.at(key);
            glyph.placed = false;
            if (!Place(glyph)) {
                all = false;
                break;
            }
        }
        if (all) return;
    }
}

// Renders each missing glyph once, then makes sure it has a place. The key joins the requested
// list before placing, so a repack at the largest size keeps the current glyph and those handled
// before it in this call.
void FontAtlas::RequestGlyphs(const std::vector<GlyphRequest>& glyphs) {
    std::vector<uint64_t> requested;
    requested.reserve(glyphs.size());
    bool rebuilt = false;
    for (const GlyphRequest& request : glyphs) {
        const int size = ClampSize(request.size);
        const uint64_t key = Key(request.character, size, request.style);
        requested.push_back(key);
        auto it = glyphs_.find(key);
        if (it == glyphs_.end()) {
            it = glyphs_.emplace(key, RenderGlyph(request.character, size, request.style)).first;
            order_.push_back(key);
        }
        if (it->second.placed) continue;
        if (!Place(it->second)) {
            Repack(requested);
            rebuilt = true;
        }
    }
    // Told once, after the whole request is handled, however many repacks it took; listeners can
    // then fetch fresh texture coordinates.
    if (rebuilt) NotifyRebuilt();
}

void FontAtlas::RequestCharacters(const std::vector<char32_t>& characters, int size, FontStyle style) {
    std::vector<GlyphRequest> glyphs;
    glyphs.reserve(characters.size());
    for (char32_t c : characters) glyphs.push_back({c, size, style});
    RequestGlyphs(glyphs);
}

void FontAtlas::RequestCharactersInTexture(std::string_view characters, int size, FontStyle style) {
    RequestCharacters(Utf8::Decode(characters), size, style);
}

// Only looks up: a character not requested before gives false and leaves info as it was.
bool FontAtlas::GetCharacterInfo(char32_t character, CharacterInfo& info, int size, FontStyle style) const {
    auto it = glyphs_.find(Key(character, ClampSize(size), style));
    if (it == glyphs_.end()) return false;
    info = it->second.info;
    return true;
}

// Unlike GetCharacterInfo this requests the glyph when it is missing or has lost its place. That
// can rebuild the texture and call the listeners, so coordinates read earlier may be out of date
// afterwards.
const CharacterInfo& FontAtlas::Character(char32_t character, int size, FontStyle style) {
    size = ClampSize(size);
    const uint64_t key = Key(character, size, style);
    auto it = glyphs_.find(key);
    if (it == glyphs_.end() || !it->second.placed) {
        RequestCharacters({character}, size, style);
        it = glyphs_.find(key);
    }
    return it->second.info;
}

// The count rises even when the font is gone, in which case no listener is called.
void FontAtlas::NotifyRebuilt() {
    ++rebuildCount_;
    auto font = font_.lock();
    if (!font) return;
    // A copy: a listener may add or remove listeners while being told.
    auto listeners = RebuiltListeners().list;
    for (auto& [id, listener] : listeners) listener(*font);
}

int FontAtlas::AddTextureRebuiltListener(RebuiltListener listener) {
    auto& listeners = RebuiltListeners();
    const int id = listeners.nextId++;
    listeners.list.emplace_back(id, std::move(listener));
    return id;
}

// An id that is not in the list is ignored.
void FontAtlas::RemoveTextureRebuiltListener(int id) {
    std::erase_if(RebuiltListeners().list, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace slg::platform
