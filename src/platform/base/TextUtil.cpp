// TextUtil: the small text helpers every area shares.
#include "platform/base/TextUtil.h"

namespace slg::platform {

namespace {

// Trims, splits, percent-encodes and decodes text and compares it without regard to ASCII case,
// keeping no state between calls. The encoders copy the bytes their predicate keeps and escape the
// rest, while both decoders read escapes through PercentByteAt and differ in how they treat a
// malformed one. Unicode trimming measures one character at an end and removes it until none is
// left. The view and string splitters share one template, so their piece rules cannot drift apart.
constexpr char kUpperHex[] = "0123456789ABCDEF";

bool IsAsciiAlphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// '%' is not in the set, so text that is already encoded is encoded again: "%20" becomes "%2520".
bool KeptInUri(char c) {
    return IsAsciiAlphanumeric(c) ||
           std::string_view("-._~:/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Unlike the URI set this leaves out '~' and '+'; a literal '+' becomes "%2B" and so stays
// distinct from an encoded space.
bool KeptInForm(char c) {
    return IsAsciiAlphanumeric(c) || std::string_view("-._*").find(c) != std::string_view::npos;
}

void AppendPercentByte(std::string& out, char c) {
    // char may be signed, and a negative value would index before the digit table. As unsigned,
    // 0xE9 gives digits 14 and 9, hence "%E9".
    const auto byte = static_cast<unsigned char>(c);
    out.push_back('%');
    out.push_back(kUpperHex[byte >> 4]);
    out.push_back(kUpperHex[byte & 0x0F]);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte of "%XX" at text[at], when text[at] is '%' followed by two hex digits.
std::optional<char> PercentByteAt(std::string_view text, std::size_t at) {
    // The caller must pass an index inside text, as text[at] is read unchecked. Both digits must
    // exist too: in "a%4" the '%' is at 1, and 1 + 2 reaches the size 3, so there is no value.
    if (text[at] != '%' || at + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[at + 1]);
    const int low = HexValue(text[at + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%41" gives 4 * 16 + 1 = 65, the letter 'A'.
    return static_cast<char>(high * 16 + low);
}

// Holds only the non-ASCII spaces; LeadingSpaceLength tests the ASCII ones before decoding.
bool IsUnicodeSpace(char32_t cp) {
    return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
           cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Length of the white-space character at the start of text, 0 when there is none.
std::size_t LeadingSpaceLength(std::string_view text) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty()) return 0;
    if (kAsciiSpace.find(text[0]) != std::string_view::npos) return 1;
    if (text.size() >= 2 && (b(0) & 0xE0) == 0xC0) {
        // Two-byte sequence: five bits from the lead, six from the next. C2 A0 gives (2 << 6) |
        // 0x20 = 0xA0, a no-break space.
        char32_t cp = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        return IsUnicodeSpace(cp) ? 2 : 0;
    }
    if (text.size() >= 3 && (b(0) & 0xF0) == 0xE0) {
        // Three-byte sequence: four, six and six bits. E3 80 80 gives 3 << 12 = 0x3000.
        char32_t cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        return IsUnicodeSpace(cp) ? 3 : 0;
    }
    // Four-byte sequences end up here as well; no listed space lies above U+3000, so they need no
    // decoding.
    return 0;
}

// Length of the white-space character at the end of text, 0 when there is none.
std::size_t TrailingSpaceLength(std::string_view text) {
    // Tries tails of one to three bytes, three being the longest encoding of a listed space.
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        std::string_view tail = text.substr(text.size() - length);
        auto first = static_cast<unsigned char>(tail[0]);
        if ((first & 0xC0) == 0x80) continue;  // a continuation byte: the lead byte is further left
        // The lengths must match exactly: for C2 A0 80 the tail has three bytes but the space only
        // two, so the stray last byte is not taken for white space.
        return LeadingSpaceLength(tail) == length ? length : 0;
    }
    return 0;
}

// Piece is a view or an owning string, built in place from the same slice. "a,,b" gives "a", "",
// "b" with Keep and "a", "b" with Drop.
template <typename Piece>
std::vector<Piece> SplitInto(std::string_view text, std::string_view separator, EmptyPieces empty) {
    std::vector<Piece> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        const std::string_view piece =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (empty == EmptyPieces::Keep || !piece.empty()) pieces.emplace_back(piece);
        // The test comes after the piece is stored, so the text behind the last separator, even an
        // empty one, is still handled.
        if (end == std::string_view::npos) return pieces;
        // Only the separator's length moves the search past a match. An empty separator would
        // match at the same start forever, hence the header's precondition.
        start = end + separator.size();
    }
}

}  // namespace

std::string_view TrimLeft(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    // When nothing remains, the result is a default view that does not point into text.
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text, std::string_view characters) {
    const std::size_t last = text.find_last_not_of(characters);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text, std::string_view characters) {
    return TrimRight(TrimLeft(text, characters), characters);
}

std::string_view Trim(std::string_view text, std::string_view leading, std::string_view trailing) {
    return TrimRight(TrimLeft(text, leading), trailing);
}

// Each pass removes one whole character, so mixed runs of ASCII and Unicode spaces go too. An
// empty text measures 0 and ends both loops.
std::string_view TrimUnicodeSpace(std::string_view text) {
    while (std::size_t n = LeadingSpaceLength(text)) text.remove_prefix(n);
    while (std::size_t n = TrailingSpaceLength(text)) text.remove_suffix(n);
    return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator, EmptyPieces empty) {
    // The view covers the local parameter, which outlives the call; the returned pieces point into
    // text, never into the separator.
    return SplitInto<std::string_view>(text, std::string_view(&separator, 1), empty);
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator, EmptyPieces empty) {
    return SplitInto<std::string_view>(text, separator, empty);
}

std::vector<std::string> SplitStrings(std::string_view text, char separator, EmptyPieces empty) {
    return SplitInto<std::string>(text, std::string_view(&separator, 1), empty);
}

std::vector<std::string> SplitStrings(std::string_view text, std::string_view separator, EmptyPieces empty) {
    return SplitInto<std::string>(text, separator, empty);
}

std::string PercentEncodeUri(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (KeptInUri(c)) {
            out.push_back(c);
        } else {
            AppendPercentByte(out, c);
        }
    }
    return out;
}

std::string PercentEncodeForm(std::string_view text, FormSpace space) {
    std::string out;
    // In the worst case each byte becomes three, so the string never has to grow.
    out.reserve(text.size() * 3);
    for (char c : text) {
        if (KeptInForm(c)) {
            out.push_back(c);
        } else if (c == ' ') {
            out.append(space == FormSpace::Plus ? "+" : "%20");
        } else {
            AppendPercentByte(out, c);
        }
    }
    return out;
}

std::string PercentDecodeForm(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // '+' is tested only on raw input, so an escaped plus survives: "a%2Bb+c%" decodes to "a+b
        // c%".
        if (auto byte = PercentByteAt(text, i)) {
            out.push_back(*byte);
            // Skips the two digits; the loop's own increment passes the '%'.
            i += 2;
        } else {
            out.push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return out;
}

std::optional<std::string> PercentDecodeStrict(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        auto byte = PercentByteAt(text, i);
        // text[i] is known to be '%' here, so no value can only mean missing or bad hex digits;
        // the partial output is discarded.
        if (!byte) return std::nullopt;
        out.push_back(*byte);
        i += 2;
    }
    return out;
}

char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = ToLowerAscii(c);
    return lower;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    // Equal sizes also keep b[i] in range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace slg::platform
