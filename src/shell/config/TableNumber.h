// TableNumber: how table cells read as numbers and flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace slg {

class TableNumber {
  public:
    // A decimal 32-bit integer with an optional sign and white space around it; nullopt otherwise
    // (also beyond 32 bits).
    static std::optional<int32_t> TryParseInt(std::string_view text);
    // A decimal number with '.' as the decimal point, optional sign, fraction and exponent, white space
    // around it allowed; no infinities, no NaN, no hexadecimal.
    static std::optional<double> TryParseDouble(std::string_view text);
    // "True" or "False" in any letter case, nothing else.
    static std::optional<bool> TryParseBool(std::string_view text);

    // The same, throwing TableFormatError naming the text.
    static int32_t ParseInt(std::string_view text);
    static double ParseDouble(std::string_view text);
    static bool ParseBool(std::string_view text);
};

}  // namespace slg
