// Utf8: decoding and encoding of UTF-8 text, and its length in UTF-16 units (the engine's string
// indexes). Malformed bytes decode to U+FFFD one byte at a time, so nothing is lost or skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

class Utf8 {
  public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // The code point starting at `pos`; `pos` moves past it.
    static char32_t DecodeNext(std::string_view text, size_t& pos);
    static std::vector<char32_t> Decode(std::string_view text);
    static void Append(std::string& out, char32_t codepoint);
    static std::string Encode(const std::vector<char32_t>& codepoints);
    // UTF-16 units of one code point (2 above the basic plane).
    static int Utf16Units(char32_t codepoint) { return codepoint > 0xFFFF ? 2 : 1; }
    static int Utf16Length(std::string_view text);
};

}  // namespace slg::platform
