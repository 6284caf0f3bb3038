// TextUtil: the small text helpers every area shares (trimming, splitting, percent-encoding, ASCII case).
// They work on bytes: only ASCII characters are ever classified, so UTF-8 text passes through intact.
// Functions returning std::string_view point into their argument; keep the argument alive.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

// The ASCII white space: space, tab, line feed, vertical tab, form feed, carriage return (what
// std::isspace accepts in the "C" locale).
inline constexpr std::string_view kAsciiSpace = " \t\n\v\f\r";

// The text without the given characters at its start, at its end, or at both ends.
std::string_view TrimLeft(std::string_view text, std::string_view characters = kAsciiSpace);
std::string_view TrimRight(std::string_view text, std::string_view characters = kAsciiSpace);
std::string_view Trim(std::string_view text, std::string_view characters = kAsciiSpace);
// Different characters at each end (a header line: blanks before, blanks and the line end after).
std::string_view Trim(std::string_view text, std::string_view leading, std::string_view trailing);

// The text without white space at either end, where white space is the ASCII white space and the
// Unicode space characters (U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F,
// U+3000) encoded in UTF-8 — the set a .NET string's Trim() removes.
std::string_view TrimUnicodeSpace(std::string_view text);

// Whether Split keeps the empty pieces between adjacent separators and at either end.
enum class EmptyPieces { Keep, Drop };

// The pieces between the separators. With Keep, n separators always give n + 1 pieces (an empty text
// gives one empty piece); with Drop, only the non-empty pieces remain (an empty text gives none).
// A separator text must not be empty.
std::vector<std::string_view> Split(std::string_view text, char separator,
                                    EmptyPieces empty = EmptyPieces::Keep);
std::vector<std::string_view> Split(std::string_view text, std::string_view separator,
                                    EmptyPieces empty = EmptyPieces::Keep);
// The same pieces as owned copies.
std::vector<std::string> SplitStrings(std::string_view text, char separator,
                                      EmptyPieces empty = EmptyPieces::Keep);
std::vector<std::string> SplitStrings(std::string_view text, std::string_view separator,
                                      EmptyPieces empty = EmptyPieces::Keep);

// Percent-encoding: every byte not kept becomes '%' and two upper-case hex digits.
// A complete URI: keeps A-Z a-z 0-9, the unreserved "-._~" and the reserved ":/?#[]@!$&'()*+,;=".
std::string PercentEncodeUri(std::string_view text);
// A form value: keeps A-Z a-z 0-9 and "-._*"; a space becomes "+" or "%20" as asked.
enum class FormSpace { Plus, Percent20 };
std::string PercentEncodeForm(std::string_view text, FormSpace space);

// Percent-decoding. Lenient: "%XX" with two hex digits (either case) becomes that byte, any other '%'
// stays as it is, and '+' becomes a space (form encoding).
std::string PercentDecodeForm(std::string_view text);
// Strict: '+' stays; no value when a '%' is not followed by two hex digits.
std::optional<std::string> PercentDecodeStrict(std::string_view text);

// ASCII case: only 'A'-'Z' change; other bytes (UTF-8 included) stay.
char ToLowerAscii(char c);
std::string ToLowerAscii(std::string_view text);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

}  // namespace slg::platform
