// CSVHelper: reads the language and constant tables of the "csv" bundle into id -> text maps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace slg {

// Reached through Singleton<CSVHelper>.
class CSVHelper {
  public:
    using TextMap = std::unordered_map<std::string, std::string>;
    // Gives the text of the text asset `assetName` in bundle `abName`, nullopt when there is none. The
    // asset facade's text lookup is plugged in here; tests and tools feed files (FolderTableSource).
    using TextSource =
        std::function<std::optional<std::string>(const std::string& abName, const std::string& assetName)>;

    // Text id -> text of the current language column; replaced as a whole by each LoadLangConfig.
    TextMap C_LanguageConfig;
    // Constant id -> the chosen value column (the start-up passes "ConstantEffect").
    TextMap C_ConstantConfig;

    // Column name -> column index, shared by every CSVCell row type. Whoever reads rows fills it
    // with the header of the table being read first; only one table's header is active at a time.
    static inline std::unordered_map<std::string, int32_t> IndexHeader;

    void LoadLangConfig(const std::string& strLang);
    void LoadConstantConfig(const std::string& strLang);

    // Loads the two-column view (the "Id" column -> column `key`) of table `strName` in bundle `abName`
    // into dicMap. A missing or empty table leaves dicMap as it is.
    void LoadConfig(const std::string& strName, TextMap& dicMap, const std::string& key,
                    const std::string& abName);

    void SetTextSource(TextSource source) { textSource_ = std::move(source); }

  private:
    std::optional<std::string> LoadTableText(const std::string& abName, const std::string& assetName) const;

    TextSource textSource_;
};

}  // namespace slg
