// LineBreakRules: where a wrapped line may end. Lines break after white space, and between ideographic
// characters (Chinese, Japanese, Korean), which are written without spaces; closing punctuation never
// starts a line and opening punctuation never ends one.
#pragma once

namespace slg::platform {

class LineBreakRules {
  public:
    // Space-like characters: they take room but draw nothing, and a line may end after them.
    static bool IsWhitespace(char32_t c);
    // Control characters other than the line feed: no width, nothing drawn.
    static bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }
    // A character of a script written without spaces, so a line may break next to it.
    static bool IsIdeographic(char32_t c);
    // Punctuation that must stay with the character before it: "，。！？、；：」』）》" and the like.
    static bool NoBreakBefore(char32_t c);
    // Punctuation that must stay with the character after it: "「『（《" and the like.
    static bool NoBreakAfter(char32_t c);
    // May a line end between `before` and `after` (both visible characters)?
    static bool CanBreakBetween(char32_t before, char32_t after);
};

}  // namespace slg::platform
