// TextLayoutInfo: what a text layout reports per character, per line and per link.
#pragma once

#include <string>

#include "platform/core/Vector2.h"

namespace slg::platform {

// One entry per UTF-16 unit of the laid-out string (rich-text tags included, with zero width), plus
// one closing entry where a caret after the last character would stand.
struct UICharInfo {
    Vector2 cursorPos;       // pen position before the character; y is the top of its line
    float charWidth = 0.0f;  // horizontal advance (0 for tags, line breaks and low surrogates)
};

struct UILineInfo {
    int startCharIdx = 0;  // first character (UTF-16 index) of the line
    int height = 0;        // line step in pixels, line spacing applied
    float topY = 0.0f;     // top of the line
    float leading = 0.0f;  // part of the height added by line spacing
};

// A <link=ID>...</link> span of rich text.
struct UILinkInfo {
    std::string id;
    int startCharIdx = 0;  // first character inside the link (UTF-16 index)
    int endCharIdx = 0;    // one past the last character inside the link
};

}  // namespace slg::platform
