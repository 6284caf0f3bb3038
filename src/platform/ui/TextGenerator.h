// TextGenerator: lays a string out in a rectangle with a FreeType font: rich-text markup, wrapping by
// width, line spacing, alignment, truncation and best fit. Results are in pixels (layout units times
// the settings' scale factor) relative to the rectangle's pivot, y up:
//   characters  one UICharInfo per UTF-16 unit of the laid-out lines, plus a closing caret entry;
//   lines       one UILineInfo per visible line;
//   verts       four vertices (top-left, top-right, bottom-right, bottom-left) per drawn character;
//               spaces, line breaks, control characters and markup draw nothing;
//   links       the <link> spans.
// Populate keeps its result while the string and settings stay the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/ui/TextGenerationSettings.h"
#include "platform/ui/TextLayoutInfo.h"
#include "platform/ui/UIVertex.h"

namespace slg::platform {

class TextGenerator {
  public:
    TextGenerator() = default;
    explicit TextGenerator(int initialCapacity);

    // Lays the string out; false (and empty results) when the settings have no live font.
    bool Populate(std::string_view str, const TextGenerationSettings& settings);
    // As Populate, logging an error naming `context` when there is no font.
    bool PopulateWithErrors(std::string_view str, const TextGenerationSettings& settings,
                            std::string_view context);
    // Width of the longest line without wrapping, in pixels.
    float GetPreferredWidth(std::string_view str, TextGenerationSettings settings);
    // Height of all lines wrapped to the settings' width, without truncation, in pixels.
    float GetPreferredHeight(std::string_view str, TextGenerationSettings settings);
    // Forgets the cached result so the next Populate lays out again.
    void Invalidate();

    const std::vector<UICharInfo>& characters() const { return characters_; }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    const std::vector<UIVertex>& verts() const { return verts_; }
    const std::vector<UILinkInfo>& links() const { return links_; }
    // For each quad of verts(), the index in characters() of the character it draws (the UTF-16 index
    // in the laid-out string: markup, tabs and truncated lines are accounted for).
    const std::vector<int>& quadCharacters() const { return quadCharacters_; }
    std::vector<UICharInfo> GetCharactersArray() const { return characters_; }
    std::vector<UILineInfo> GetLinesArray() const { return lines_; }
    std::vector<UIVertex> GetVerticesArray() const { return verts_; }

    int characterCount() const { return static_cast<int>(characters_.size()); }
    // UTF-16 units on visible lines, markup not counted.
    int characterCountVisible() const { return characterCountVisible_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int vertexCount() const { return static_cast<int>(verts_.size()); }
    // The laid-out text's box.
    const Rect& rectExtents() const { return rectExtents_; }
    // The pixel size best fit settled on (the plain size without best fit).
    int fontSizeUsedForBestFit() const { return fontSizeUsedForBestFit_; }

  private:
    void Clear();

    std::vector<UICharInfo> characters_;
    std::vector<UILineInfo> lines_;
    std::vector<UIVertex> verts_;
    std::vector<UILinkInfo> links_;
    std::vector<int> quadCharacters_;
    int characterCountVisible_ = 0;
    Rect rectExtents_;
    int fontSizeUsedForBestFit_ = 0;

    bool hasCache_ = false;
    std::string lastString_;
    TextGenerationSettings lastSettings_;
    int lastAtlasRebuilds_ = -1;
};

}  // namespace slg::platform
