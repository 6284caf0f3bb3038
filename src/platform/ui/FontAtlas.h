// FontAtlas: the glyph texture of one font. Characters requested at a pixel size and style are rendered
// with FreeType into a shared RGBA texture (coverage in alpha, white colour) and described by a
// CharacterInfo: advance, glyph box and texture coordinates. Bold and italic are synthesised from the
// regular outlines, as the engine does for dynamic fonts. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Font.h"
#include "platform/assets/Texture2D.h"
#include "platform/core/Vector2.h"
#include "platform/ui/TextEnums.h"

namespace slg::platform {

struct CharacterInfo {
    int index = 0;  // the character's code point
    int size = 0;   // pixel size it was made at
    FontStyle style = FontStyle::Normal;
    int advance = 0;  // pen movement in pixels
    // The glyph's box around the pen on the baseline, in pixels, y up.
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    Vector2 uvBottomLeft;
    Vector2 uvBottomRight;
    Vector2 uvTopRight;
    Vector2 uvTopLeft;

    int glyphWidth() const { return maxX - minX; }
    int glyphHeight() const { return maxY - minY; }
    int bearing() const { return minX; }
};

// Vertical metrics of a font at one pixel size.
struct FontLineMetrics {
    int ascent = 0;      // baseline to the top of the tallest glyphs
    int descent = 0;     // baseline to the bottom, negative
    int lineHeight = 0;  // baseline to baseline
};

class FontAtlas {
  public:
    // Sizes outside this range are clamped: a glyph larger than that would not fit the texture.
    static constexpr int kMinFontSize = 1;
    static constexpr int kMaxFontSize = 500;
    static constexpr int kInitialSide = 256;
    // The texture grows by doubling up to this side (16 MB of RGBA), then starts over.
    static constexpr int kMaxSide = 2048;

    // The atlas of a live font, made on first use. Throws std::invalid_argument for none.
    static FontAtlas& Of(const AssetRef<Font>& font);
    // Drops the atlas of a font (and of fonts that are gone).
    static void Forget(const Font* font);

    static int ClampSize(int size);

    // Renders every character of the UTF-8 text that is not yet in the texture. Growing or restarting
    // the texture moves glyphs; listeners hear of it once the request is done.
    void RequestCharactersInTexture(std::string_view characters, int size,
                                    FontStyle style = FontStyle::Normal);
    void RequestCharacters(const std::vector<char32_t>& characters, int size, FontStyle style);
    // One request over several sizes and styles: every glyph of it is in the texture afterwards (while
    // they fit in the largest texture at all), so a layout never reads coordinates a later part of its
    // own request moved.
    struct GlyphRequest {
        char32_t character = 0;
        int size = 0;
        FontStyle style = FontStyle::Normal;
    };
    void RequestGlyphs(const std::vector<GlyphRequest>& glyphs);
    // False when the character was never requested at that size and style.
    bool GetCharacterInfo(char32_t character, CharacterInfo& info, int size,
                          FontStyle style = FontStyle::Normal) const;
    // The character's info, requesting it first when needed.
    const CharacterInfo& Character(char32_t character, int size, FontStyle style);

    FontLineMetrics LineMetrics(int size);
    AssetRef<Texture2D> texture() const { return AssetRef<Texture2D>(texture_); }
    // How many times glyphs moved (growth or restart).
    int rebuildCount() const { return rebuildCount_; }
    const Font* font() const { return font_.lock().get(); }

    // Called with the font after its texture was rebuilt (the engine's Font.textureRebuilt).
    using RebuiltListener = std::function<void(const Font&)>;
    static int AddTextureRebuiltListener(RebuiltListener listener);
    static void RemoveTextureRebuiltListener(int id);

    explicit FontAtlas(const std::shared_ptr<Font>& font);
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

  private:
    struct Glyph {
        CharacterInfo info;
        int bitmapWidth = 0;
        int bitmapHeight = 0;
        std::vector<uint8_t> coverage;  // rows from the top, bitmapWidth bytes each
        bool placed = false;
        int x = 0;
        int y = 0;
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        int usedWidth = 0;
    };

    static uint64_t Key(char32_t character, int size, FontStyle style);
    Glyph RenderGlyph(char32_t character, int size, FontStyle style) const;
    bool Place(Glyph& glyph);
    void Blit(const Glyph& glyph);
    void UpdateUVs(Glyph& glyph) const;
    void ResetTexture(int width, int height);
    bool Grow();
    void Repack(const std::vector<uint64_t>& mustPlace);
    void NotifyRebuilt();

    std::weak_ptr<Font> font_;
    std::shared_ptr<Texture2D> texture_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<uint64_t> order_;  // glyph keys in the order they were first made
    std::vector<Shelf> shelves_;
    std::map<int, FontLineMetrics> lineMetrics_;
    int rebuildCount_ = 0;
    bool warnedFull_ = false;
};

}  // namespace slg::platform
