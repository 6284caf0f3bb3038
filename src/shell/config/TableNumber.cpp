// TableNumber: strict number parsing on std::from_chars.
#include "shell/config/TableNumber.h"

#include "shell/config/TableErrors.h"

#include <charconv>
#include <string>

namespace slg {

namespace {

// Turns one cell's text into a 32-bit integer, a double or a flag, and rejects the cell unless the
// whole text fits. Both number parsers trim ASCII white space, take off one sign, check the first
// character and let std::from_chars read the rest. The Try functions report failure as nullopt,
// and the Parse functions wrap them and throw TableFormatError with the untrimmed text.
std::string_view TrimAsciiSpace(std::string_view text) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Drops one leading sign; tells whether it was '-'. from_chars takes '-' but not '+'.
bool TakeSign(std::string_view& text) {
    if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
    bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

}  // namespace

std::optional<int32_t> TableNumber::TryParseInt(std::string_view text) {
    std::string_view body = TrimAsciiSpace(text);
    bool negative = TakeSign(body);
    // Checked after the sign is gone, so a second sign or a space behind it fails: "+-5" and "- 5"
    // both give nullopt.
    if (body.empty() || !IsDigit(body.front())) return std::nullopt;
    int64_t magnitude = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    // The end check rejects leftovers such as the ".5" of "1.5"; ec catches digits beyond 64 bits.
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    // The 64-bit magnitude lets the lowest value through: "-2147483648" is read as 2147483648,
    // which has no int32_t form until it is negated.
    int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<double> TableNumber::TryParseDouble(std::string_view text) {
    std::string_view body = TrimAsciiSpace(text);
    bool negative = TakeSign(body);
    // The first character decides between a decimal and the words from_chars would also accept.
    if (body.empty() || !(IsDigit(body.front()) || body.front() == '.')) return std::nullopt;
    double value = 0;
    auto [end, ec] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // A lone "." passes the first-character check and fails here, as does an exponent too large
    // for a double, such as "1e999".
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<bool> TableNumber::TryParseBool(std::string_view text) {
    // Only a is folded to lower case, so b must be given in lower case.
    auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char c = a[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != b[i]) return false;
        }
        return true;
    };
    // Unlike the number parsers this compares untrimmed text, so " True" gives nullopt.
    if (equalsIgnoringCase(text, "true")) return true;
    if (equalsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

int32_t TableNumber::ParseInt(std::string_view text) {
    if (auto value = TryParseInt(text)) return *value;
    throw TableFormatError("not a 32-bit integer: \"" + std::string(text) + "\"");
}

double TableNumber::ParseDouble(std::string_view text) {
    if (auto value = TryParseDouble(text)) return *value;
    throw TableFormatError("not a decimal number: \"" + std::string(text) + "\"");
}

bool TableNumber::ParseBool(std::string_view text) {
    if (auto value = TryParseBool(text)) return *value;
    throw TableFormatError("not True or False: \"" + std::string(text) + "\"");
}

}  // namespace slg
