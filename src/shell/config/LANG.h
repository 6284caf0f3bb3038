// LANG: the current display language and text lookup with numbered placeholders.
#pragma once

#include <string>
#include <vector>

namespace slg {

class LANG {
  public:
    // The current language column: "CNText" (simplified Chinese), "TCText" (traditional Chinese) or
    // "ENText" (English); empty until a language is set.
    static inline std::string strCurCode;
    // Set once a language has been chosen; the scripts read it.
    static inline bool NeedTranslate = false;

    // Stores the column and reloads the language map from it.
    static void SetCurrentLang(const std::string& strCode);

    // The text for id `str` with {#0}, {#1}, ... filled from args in order; each argument's text is
    // itself searched for the later placeholders. "No Text Id " + str for an unknown id.
    static std::string LT(const std::string& str, const std::vector<std::string>& args = {});

    // Outside English, spaces become no-break spaces so labels do not wrap Chinese texts at them.
    static std::string ReplaceBreak(const std::string& str);

    // U+00A0 as UTF-8.
    static std::string GetNoBreakingSpace() { return "\xC2\xA0"; }
};

}  // namespace slg
