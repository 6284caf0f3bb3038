// LANG: language switch and text lookup over CSVHelper's language map.
#include "shell/config/LANG.h"

#include "platform/core/Singleton.h"
#include "shell/config/CSVHelper.h"
#include "shell/config/TableText.h"

namespace slg {

// Holds the chosen language code and answers text lookups from CSVHelper's shared map.
// SetCurrentLang reloads that map, and until it is filled LT returns its notice for any id.
void LANG::SetCurrentLang(const std::string& strCode) {
    NeedTranslate = true;
    strCurCode = strCode;
    platform::Singleton<CSVHelper>::Instance().LoadLangConfig(strCode);
}

std::string LANG::LT(const std::string& str, const std::vector<std::string>& args) {
    const auto& texts = platform::Singleton<CSVHelper>::Instance().C_LanguageConfig;
    auto found = texts.find(str);
    if (found == texts.end()) return "No Text Id " + str;
    std::string text = found->second;
    for (size_t i = 0; i < args.size(); ++i) {
        // "{#0}/{#1}" with "3" and "10" gives "3/10"; placeholders without an argument stay in the
        // text.
        text = TableText::ReplaceAll(std::move(text), "{#" + std::to_string(i) + "}", args[i]);
    }
    return text;
}

std::string LANG::ReplaceBreak(const std::string& str) {
    // An unset code also gets the replacement.
    if (strCurCode == "ENText") return str;
    return TableText::ReplaceAll(str, " ", GetNoBreakingSpace());
}

}  // namespace slg
