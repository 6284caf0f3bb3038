// TextLayout: one layout pass of the text generator: markup, glyph metrics, line breaking, vertical
// fit, alignment and the per-character, per-line and per-vertex results.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Rect.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/TextGenerationSettings.h"
#include "platform/ui/TextLayoutInfo.h"
#include "platform/ui/UIVertex.h"

namespace slg::platform {

struct TextLayoutResult {
    std::vector<UICharInfo> characters;
    std::vector<UILineInfo> lines;
    std::vector<UIVertex> verts;
    std::vector<UILinkInfo> links;
    // For each quad (four vertices), the index in `characters` of the character it draws.
    std::vector<int> quadCharacters;
    int characterCountVisible = 0;
    Rect rectExtents;
    int fontSize = 0;
};

class TextLayout {
  public:
    static TextLayoutResult Run(std::string_view text, const TextGenerationSettings& settings,
                                FontAtlas& atlas);

    // Tolerance for "fits": layout sums of whole-pixel advances compared with fractional extents.
    static constexpr float kFitTolerance = 0.01f;
};

}  // namespace slg::platform
