// Font: a TrueType/OpenType face held through FreeType, for text measuring and glyph queries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

struct FT_FaceRec_;

namespace slg::platform {

class Font : public Asset {
  public:
    // Opens the first face of the font bytes; throws AssetError "<name>: ..." when FreeType refuses them.
    static std::shared_ptr<Font> Decode(const std::string& name, std::vector<uint8_t> bytes);
    ~Font() override;

    const char* TypeName() const override { return "Font"; }

    std::string familyName() const;
    std::string styleName() const;
    int unitsPerEm() const;
    int ascender() const;    // font units
    int descender() const;   // font units, negative below the baseline
    int lineHeight() const;  // font units
    long glyphCount() const;

    bool HasCharacter(char32_t codepoint) const;
    // Horizontal advance of a character at a pixel size, in pixels; 0 when the font lacks it.
    float GetAdvance(char32_t codepoint, int pixelSize) const;

    // The FreeType face for the text generator; nullptr once the font is destroyed.
    FT_FaceRec_* face() const { return face_; }

  protected:
    void ReleaseData() override;

  private:
    Font(std::string name, std::vector<uint8_t> bytes);

    std::vector<uint8_t> bytes_;  // FreeType reads the face from this memory for as long as it is open
    FT_FaceRec_* face_ = nullptr;
};

}  // namespace slg::platform
