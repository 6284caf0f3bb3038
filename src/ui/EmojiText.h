// EmojiText: a label showing small pictures inside its text. A picture is written as a code of decimal
// digits in square brackets ("[12]"); for layout every code becomes the placeholder "%%", and when the
// mesh is built the first placeholder glyph's quad becomes a picture quad whose second UV channel
// points into the emoji atlas (the label's material draws those from its "_EmojiTex" texture), while
// the second placeholder glyph is dropped. Codes and atlas cells come from the tab-separated table
// "emoji" of the "data" bundle, read once per process. A code missing from the table still becomes
// "%%" (two percent signs show). With rich text off, or when the first glyph is off the pixel grid, no
// pictures are drawn.
//
// Pictures are matched to glyphs through the layout's own record of which character each quad draws,
// so markup, tabs, spaces and lines cut off by truncation cannot shift a picture onto another glyph.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Text.h"
#include "platform/ui/UIVertex.h"
#include "ui/EmojiInfo.h"

namespace slg {

class EmojiText : public platform::Text {
  public:
    // Share of the two placeholder glyphs' width the picture's size is based on.
    static constexpr float ICON_SCALE_OF_DOUBLE_SYMBOLE = 0.7f;
    using EmojiMap = std::map<std::string, EmojiInfo>;

    // Code text with its brackets ("[12]") to atlas cell; none until the first mesh build of any label.
    static inline std::optional<EmojiMap> m_EmojiIndexDict;

    // The table's entries: the header line and empty lines are skipped, and so is (with a warning)
    // any line with fewer than six tab-separated columns or unreadable numbers.
    static EmojiMap ParseEmojiTable(std::string_view table);
    // Makes the shared map from the "emoji" text asset of the "data" bundle; an unreadable asset
    // leaves it empty (labels then show placeholders).
    static void LoadEmojiTable();

    // The text with every code replaced by "%%".
    std::string emojiText() const;
    float preferredWidth() const override;
    float preferredHeight() const override;

  protected:
    void OnPopulateMesh(platform::VertexHelper& vh) override;

  private:
    // Index in the laid-out string (UTF-16 units) of the first placeholder of each known code.
    using PictureMap = std::map<int, EmojiInfo>;
    static std::string ReplaceCodes(std::string_view text, const EmojiMap* known, PictureMap* pictures);
    void AddPictureQuad(const platform::UIVertex* glyph, const EmojiInfo& picture, float unit,
                        platform::VertexHelper& vh);
    void AddPlainQuad(const platform::UIVertex* glyph, float unit, platform::VertexHelper& vh);

    std::array<platform::UIVertex, 4> m_TempVerts;
};

void RegisterEmojiText();

}  // namespace slg
