// LineBreakRules: character classes for wrapping.
#include "platform/ui/LineBreakRules.h"

#include <algorithm>
#include <iterator>

namespace slg::platform {

// Stateless tests on single code points, from which CanBreakBetween decides whether a line may end
// between two neighbours. The punctuation tables are asked first and can veto a break; after that,
// white space before the gap or an ideographic character on either side permits one. Any other
// pair stays together, such as two Latin letters.
bool LineBreakRules::IsWhitespace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool LineBreakRules::IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, punctuation, kana, unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

bool LineBreakRules::NoBreakBefore(char32_t c) {
    static constexpr char32_t kClosing[] = {
        U'!',  U')',  U',',  U'.',  U':',  U';',  U'?',  U']',  U'}',  U'、', U'。',
        U'〉', U'》', U'」', U'』', U'】', U'〕', U'〗', U'〙', U'ー', U'！', U'）',
        U'，', U'．', U'：', U'；', U'？', U'］', U'｝', U'…',  U'’',  U'”',
    };
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

bool LineBreakRules::NoBreakAfter(char32_t c) {
    static constexpr char32_t kOpening[] = {
        U'(',  U'[',  U'{',  U'〈', U'《', U'「', U'『', U'【',
        U'〔', U'〖', U'〘', U'（', U'［', U'｛', U'‘',  U'“',
    };
    return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

bool LineBreakRules::CanBreakBetween(char32_t before, char32_t after) {
    // The veto must come first because the ideographic ranges also hold punctuation: U+3002 '。'
    // lies in 0x2E80-0x9FFF, so the last line alone would let it start a line. It also outranks
    // white space, so a space followed by ')' gives no break.
    if (NoBreakBefore(after) || NoBreakAfter(before)) return false;
    if (IsWhitespace(before)) return true;
    return IsIdeographic(before) || IsIdeographic(after);
}

}  // namespace slg::platform
