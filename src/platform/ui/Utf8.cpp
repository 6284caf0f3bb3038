// Utf8: a strict decoder (no overlong forms, no surrogates, nothing above U+10FFFF).
#include "platform/ui/Utf8.h"

#include <cstdint>

namespace slg::platform {

namespace {

// Converts between UTF-8 bytes and code points and counts UTF-16 units. Decode and Utf16Length
// both loop over DecodeNext until the position reaches the end, relying on it to advance by at
// least one byte per call. Append is the writing side, which Encode repeats for a whole list.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// Needs pos < text.size(), as the lead byte is read unchecked. A failure consumes one byte, so a
// truncated E2 82 gives two replacements.
char32_t Utf8::DecodeNext(std::string_view text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t codepoint = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the length; minimum is the smallest code point that needs
    // that length.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codepoint = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codepoint = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codepoint = lead & 0x07, minimum = 0x10000;
    } else {
        // Stray continuation bytes and leads from 0xF8 up end here.
        ++pos;
        return kReplacement;
    }
    // Keeps the loop below from reading past the end.
    if (pos + static_cast<size_t>(length) > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + static_cast<size_t>(i)]);
        if (!IsContinuation(byte)) {
            ++pos;
            return kReplacement;
        }
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        codepoint = (codepoint << 6) | (byte & 0x3F);
    }
    // C0 80 decodes to 0, below the minimum 0x80, so it is rejected as overlong.
    if (codepoint < minimum || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += static_cast<size_t>(length);
    return codepoint;
}

std::vector<char32_t> Utf8::Decode(std::string_view text) {
    std::vector<char32_t> out;
    // A code point takes at least one byte, so this is enough.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out.push_back(DecodeNext(text, pos));
    return out;
}

void Utf8::Append(std::string& out, char32_t c) {
    // Replaced before encoding, so the output holds only sequences DecodeNext accepts.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // 0x1F600 becomes F0 9F 98 80.
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Utf8::Encode(const std::vector<char32_t>& codepoints) {
    std::string out;
    out.reserve(codepoints.size());
    for (char32_t c : codepoints) Append(out, c);
    return out;
}

int Utf8::Utf16Length(std::string_view text) {
    int units = 0;
    for (size_t pos = 0; pos < text.size();) units += Utf16Units(DecodeNext(text, pos));
    return units;
}

}  // namespace slg::platform
