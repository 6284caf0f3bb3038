// FirstCharacter: the pinyin initial of Chinese text, for sorting and indexing names. A character is
// encoded in GB2312, whose first-level hanzi are ordered by pronunciation, and the initial is the letter
// whose code range holds it; ASCII characters are their own upper-cased initial, and anything else
// (second-level hanzi, symbols, characters GB2312 cannot encode) gives "#".
#pragma once

#include <string>

namespace slg {

class FirstCharacter {
  public:
    static constexpr const char* kLetters = "ABCDEFGHJKLMNOPQRSTWXYZ";

    // The initials of every character; "" for an empty or all-blank text.
    static std::string GetAll(const std::string& str);
    // The initial of the first character of `CnChar`.
    static std::string GetOne(const std::string& CnChar);
    // The text re-encoded from one named character set into another; "" on any failure.
    static std::string ConversionStr(const std::string& str, const std::string& charsetName,
                                     const std::string& toCharsetName);
};

void RegisterFirstCharacter();

}  // namespace slg
