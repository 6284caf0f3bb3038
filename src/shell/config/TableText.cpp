// TableText: splitting and trimming of table texts.
#include "shell/config/TableText.h"

namespace slg {

namespace {

// Cuts table text into lines, cells and lists, and trims UTF-8 white space without converting the
// text. Trim works on views: it measures one white-space character at either end in bytes, drops
// it and repeats until the measured length is 0. The view it returns points into the caller's
// text, which must outlive it, while the split functions return strings of their own.
bool IsAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsUnicodeSpace(char32_t cp) {
    return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
           cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Length of the white-space character at the start of text, 0 when there is none.
size_t LeadingSpaceLength(std::string_view text) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty()) return 0;
    if (IsAsciiSpace(b(0))) return 1;
    if (text.size() >= 2 && (b(0) & 0xE0) == 0xC0) {
        // Two-byte form: C2 A0 gives (2 << 6) | 0x20 = 0xA0, a space of length 2.
        char32_t cp = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        return IsUnicodeSpace(cp) ? 2 : 0;
    }
    if (text.size() >= 3 && (b(0) & 0xF0) == 0xE0) {
        // Three-byte form: E3 80 80 gives 3 << 12 = 0x3000. Longer sequences need no branch, as
        // IsUnicodeSpace accepts nothing above 0x3000.
        char32_t cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        return IsUnicodeSpace(cp) ? 3 : 0;
    }
    return 0;
}

// Length of the white-space character at the end of text, 0 when there is none.
size_t TrailingSpaceLength(std::string_view text) {
    for (size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        std::string_view tail = text.substr(text.size() - length);
        auto first = static_cast<unsigned char>(tail[0]);
        if ((first & 0xC0) == 0x80) continue;  // a continuation byte: the lead byte is further left
        // The character must fill the tail exactly: for C2 A0 80 the leading length is 2 but the
        // tail is 3, so the stray last byte stops the trimming.
        return LeadingSpaceLength(tail) == length ? length : 0;
    }
    return 0;
}

}  // namespace

std::string_view TableText::Trim(std::string_view text) {
    while (size_t n = LeadingSpaceLength(text)) text.remove_prefix(n);
    while (size_t n = TrailingSpaceLength(text)) text.remove_suffix(n);
    return text;
}

std::vector<std::string> TableText::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With start equal to the size, find returns npos and nothing is added; start then moves past
    // the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> TableText::SplitCells(std::string_view line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        size_t end = line.find(',', start);
        if (end == std::string_view::npos) {
            // The rest after the last comma is a cell even when empty: "a,,b," gives "a", "", "b",
            // "", and an empty line gives one empty cell.
            cells.emplace_back(line.substr(start));
            return cells;
        }
        cells.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string> TableText::SplitList(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        // "1;;2;" split at ';' gives "1" and "2", so a part's index need not match its position in
        // the cell.
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string TableText::ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty()) return text;
    size_t at = text.find(from);
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
        // Going on behind the inserted text keeps a replacement that contains the pattern from
        // matching itself: "a" to "ab" turns "aa" into "abab" and stops.
        at = text.find(from, at + to.size());
    }
    return text;
}

}  // namespace slg
