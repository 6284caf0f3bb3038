// RichText: the markup of labels. Recognised tags: <b> <i> <size=n> <color=#rrggbb[aa]|name> and
// <link=ID> (quotes round a value are allowed), each closed by its </tag>. A tag counts as markup only
// when it is closed in proper nesting order; anything else (unknown names, bad values, unclosed or
// crossed tags) stays visible text, as in the engine's labels.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color32.h"
#include "platform/ui/TextLayoutInfo.h"

namespace slg::platform {

// One code point of a label's text with the markup state in force there.
struct StyledChar {
    char32_t codepoint = 0;
    int utf16Index = 0;   // index of its first UTF-16 unit in the whole text
    bool markup = false;  // part of a recognised tag: laid out with no width and drawn as nothing
    bool bold = false;
    bool italic = false;
    int size = 0;                  // from <size>, 0 for the label's own size
    std::optional<Color32> color;  // from <color>
    int link = -1;                 // index into the links, -1 outside any link
};

struct RichTextRun {
    std::vector<StyledChar> chars;
    std::vector<UILinkInfo> links;
    int utf16Length = 0;
};

class RichText {
  public:
    // Splits the text into styled characters; without richText every character is plain.
    static RichTextRun Parse(std::string_view text, bool richText);
    // The text without its markup (what a reader sees).
    static std::string StripTags(std::string_view text);
    // "#rrggbb", "#rrggbbaa" or one of the engine's colour names ("red", "orange", ...).
    static std::optional<Color32> ParseColor(std::string_view value);
};

}  // namespace slg::platform
