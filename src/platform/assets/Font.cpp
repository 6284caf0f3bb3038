// Font: a memory face over the asset's own bytes.
#include "platform/assets/Font.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/assets/AssetError.h"
#include "platform/assets/FontLibrary.h"

namespace slg::platform {

// Opens font bytes as a FreeType face and answers metric and glyph queries from it. Decode moves
// the bytes into the Font before opening the face over them, and ReleaseData ends both together.
// Queries check face_ first, so a released font answers with empty strings, zeros or false.
Font::Font(std::string name, std::vector<uint8_t> bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}

std::shared_ptr<Font> Font::Decode(const std::string& name, std::vector<uint8_t> bytes) {
    // The font owns the bytes before FreeType sees them, so the face points into memory that lives
    // as long as it does. If the open fails, the font is destroyed with face_ still null.
    std::shared_ptr<Font> font(new Font(name, std::move(bytes)));
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(FontLibrary::Get(), font->bytes_.data(),
                                              static_cast<FT_Long>(font->bytes_.size()), 0, &face);
    if (error != 0 || face == nullptr) {
        throw AssetError(name + ": not a font FreeType can read (error " + std::to_string(error) + ")");
    }
    font->face_ = face;
    return font;
}

Font::~Font() { ReleaseData(); }

// The face is closed before its memory goes. Swapping with a temporary frees the buffer at once,
// where clear() would keep the capacity. Nulling face_ lets the destructor run this again without
// effect.
void Font::ReleaseData() {
    if (face_ != nullptr) FT_Done_Face(face_);
    face_ = nullptr;
    std::vector<uint8_t>().swap(bytes_);
}

// FreeType leaves the name null when the font carries none, hence the second test.
std::string Font::familyName() const { return face_ && face_->family_name ? face_->family_name : ""; }
std::string Font::styleName() const { return face_ && face_->style_name ? face_->style_name : ""; }
int Font::unitsPerEm() const { return face_ ? face_->units_per_EM : 0; }
int Font::ascender() const { return face_ ? face_->ascender : 0; }
int Font::descender() const { return face_ ? face_->descender : 0; }
int Font::lineHeight() const { return face_ ? face_->height : 0; }
long Font::glyphCount() const { return face_ ? face_->num_glyphs : 0; }

// Glyph index 0 is FreeType's answer for a character the font does not map.
bool Font::HasCharacter(char32_t codepoint) const {
    return face_ != nullptr && FT_Get_Char_Index(face_, codepoint) != 0;
}

float Font::GetAdvance(char32_t codepoint, int pixelSize) const {
    if (face_ == nullptr || pixelSize <= 0) return 0.0f;
    const FT_UInt glyph = FT_Get_Char_Index(face_, codepoint);
    if (glyph == 0) return 0.0f;
    // The size is state of the shared face, so it is set on every call before the glyph is loaded
    // and stays set afterwards for other users of face().
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) return 0.0f;
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return 0.0f;
    // FreeType gives the advance in 1/64 pixel: 672 becomes 10.5.
    return static_cast<float>(face_->glyph->advance.x) / 64.0f;
}

void RegisterFont() {
    Reflect::Class<Font>("Font")
        .Base<Asset>()
        .Property("familyName", &Font::familyName)
        .Property("lineHeight", &Font::lineHeight)
        .Method("HasCharacter", [](const Font& f, int64_t codepoint) { return f.HasCharacter(static_cast<char32_t>(codepoint)); })
        .Method("GetAdvance", [](const Font& f, int64_t codepoint, int size) { return f.GetAdvance(static_cast<char32_t>(codepoint), size); });
}

}  // namespace slg::platform
