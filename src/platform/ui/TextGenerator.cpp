// TextGenerator: caching front of the layout pass.
#include "platform/ui/TextGenerator.h"

#include "platform/base/Log.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/TextLayout.h"

namespace slg::platform {

// Keeps the outcome of the last layout pass and runs the pass again only when the string, the
// settings or the font's atlas rebuild count has changed. The preferred-size calls go through the
// same Populate with altered settings, so they replace the stored characters, lines, vertices and
// cache key. Read the results of an ordinary Populate before asking for a preferred size, or
// populate again afterwards.
TextGenerator::TextGenerator(int initialCapacity) {
    if (initialCapacity > 0) {
        characters_.reserve(static_cast<size_t>(initialCapacity) + 1);
        verts_.reserve(static_cast<size_t>(initialCapacity) * 4);
    }
}

void TextGenerator::Clear() {
    characters_.clear();
    lines_.clear();
    verts_.clear();
    links_.clear();
    characterCountVisible_ = 0;
    rectExtents_ = Rect();
    fontSizeUsedForBestFit_ = 0;
}

void TextGenerator::Invalidate() {
    hasCache_ = false;
}

bool TextGenerator::Populate(std::string_view str, const TextGenerationSettings& settings) {
    if (!settings.font) {
        Clear();
        // Without this, a later call with the earlier font and string could match the old key and
        // return true over emptied results.
        hasCache_ = false;
        return false;
    }
    FontAtlas& atlas = FontAtlas::Of(settings.font);
    // Glyphs that moved in the texture invalidate the cached texture coordinates.
    if (hasCache_ && lastAtlasRebuilds_ == atlas.rebuildCount() && settings == lastSettings_ &&
        str == lastString_) {
        return true;
    }
    TextLayoutResult result = TextLayout::Run(str, settings, atlas);
    characters_ = std::move(result.characters);
    lines_ = std::move(result.lines);
    verts_ = std::move(result.verts);
    links_ = std::move(result.links);
    characterCountVisible_ = result.characterCountVisible;
    rectExtents_ = result.rectExtents;
    fontSizeUsedForBestFit_ = result.fontSize;
    lastString_.assign(str);
    lastSettings_ = settings;
    // Read after the run, which may itself rebuild the atlas; an earlier count would make the next
    // identical call miss.
    lastAtlasRebuilds_ = atlas.rebuildCount();
    hasCache_ = true;
    return true;
}

bool TextGenerator::PopulateWithErrors(std::string_view str, const TextGenerationSettings& settings,
                                       std::string_view context) {
    const bool ok = Populate(str, settings);
    if (!ok) Log::ErrorF("{}: text cannot be laid out without a font", context);
    return ok;
}

float TextGenerator::GetPreferredWidth(std::string_view str, TextGenerationSettings settings) {
    // With wrapping off only newlines end a line, so the widest line sets the width. The caller's
    // settings are untouched, being passed by value.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return rectExtents_.width;
}

float TextGenerator::GetPreferredHeight(std::string_view str, TextGenerationSettings settings) {
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return rectExtents_.height;
}

}  // namespace slg::platform
