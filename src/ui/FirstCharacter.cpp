// FirstCharacter: GB2312 code ranges of the initials.
#include "ui/FirstCharacter.h"

#include <array>
#include <cctype>

#include "platform/base/TextUtil.h"
#include "platform/codec/TextEncoding.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Utf8.h"

namespace slg {

namespace {

// Letter k covers the codes from boundary k (inclusive) to boundary k + 1 (exclusive).
constexpr std::array<int, 24> kBoundaries = {45217, 45253, 45761, 46318, 46826, 47010, 47297, 47614,
                                             48119, 49062, 49324, 49896, 50371, 50614, 50622, 50906,
                                             51387, 51446, 52218, 52698, 52980, 53689, 54481, 55290};

// The 24 boundaries bracket 23 letters, so the last one only closes the range of Z. Codes 45217 to
// 45252 give "A" and 45253 gives "B"; a code below the first boundary, or from 55290 up, falls
// through to "#".
std::string InitialOfCode(int code) {
    for (size_t k = 0; k + 1 < kBoundaries.size(); ++k)
        if (code >= kBoundaries[k] && code < kBoundaries[k + 1])
            return std::string(1, FirstCharacter::kLetters[k]);
    return "#";
}

}  // namespace

std::string FirstCharacter::GetOne(const std::string& CnChar) {
    if (CnChar.empty()) return "#";
    size_t end = 0;
    // Moves `end` past the first character, so only that character's bytes are converted, however
    // long the text is.
    platform::Utf8::DecodeNext(CnChar, end);
    const auto encoded =
        platform::TextEncoding::Convert(std::string_view(CnChar).substr(0, end), "utf-8", "gb2312");
    if (!encoded || encoded->empty()) return "#";
    if (encoded->size() == 1) {
        // Goes through unsigned char because toupper is undefined for negative values other than
        // EOF.
        const auto c = static_cast<unsigned char>((*encoded)[0]);
        return std::string(1, static_cast<char>(std::toupper(c)));
    }
    // Joins the two bytes high byte first, the form the boundaries are written in: 0xB0 0xA1
    // becomes 176 * 256 + 161 = 45217, the first code of "A".
    const int code =
        static_cast<unsigned char>((*encoded)[0]) * 256 + static_cast<unsigned char>((*encoded)[1]);
    return InitialOfCode(code);
}

std::string FirstCharacter::GetAll(const std::string& str) {
    if (platform::TrimUnicodeSpace(str).empty()) return "";
    std::string initials;
    size_t pos = 0;
    // Cuts the text into characters and joins their initials without trimming, so blanks inside a
    // text that isn't all blank stay in the result: "a b" gives "A B".
    while (pos < str.size()) {
        const size_t start = pos;
        platform::Utf8::DecodeNext(str, pos);
        initials += GetOne(str.substr(start, pos - start));
    }
    return initials;
}

std::string FirstCharacter::ConversionStr(const std::string& str, const std::string& charsetName,
                                          const std::string& toCharsetName) {
    return platform::TextEncoding::Convert(str, charsetName, toCharsetName).value_or("");
}

void RegisterFirstCharacter() {
    platform::Reflect::Class<FirstCharacter>("FirstCharacter")
        .StaticMethod("GetAll", &FirstCharacter::GetAll)
        .StaticMethod("GetOne", &FirstCharacter::GetOne)
        .StaticMethod("ConversionStr", &FirstCharacter::ConversionStr);
}

}  // namespace slg
