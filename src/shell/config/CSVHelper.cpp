// CSVHelper: the two-column table loader behind the language and constant maps.
#include "shell/config/CSVHelper.h"

#include "shell/config/LANG.h"
#include "shell/config/TableText.h"

namespace slg {

// Fills id-to-text maps from tables fetched through the plugged-in text source. Each public load
// first empties its map, then LoadConfig finds the id and value columns in the header line and
// stores one entry per usable row. A load that finds no text therefore leaves the map empty, with
// nothing of the previous language in it.
void CSVHelper::LoadLangConfig(const std::string& strLang) {
    C_LanguageConfig = TextMap{};
    LoadConfig("LanguageConfig", C_LanguageConfig, strLang, "csv");
}

void CSVHelper::LoadConstantConfig(const std::string& strLang) {
    C_ConstantConfig = TextMap{};
    LoadConfig("ConstantConfig", C_ConstantConfig, strLang, "csv");
}

std::optional<std::string> CSVHelper::LoadTableText(const std::string& abName,
                                                    const std::string& assetName) const {
    if (!textSource_) return std::nullopt;
    return textSource_(abName, assetName);
}

void CSVHelper::LoadConfig(const std::string& strName, TextMap& dicMap, const std::string& key,
                           const std::string& abName) {
    auto text = LoadTableText(abName, strName);
    if (!text || text->empty()) return;
    const bool noBreak = key == "CNText" || key == "TCText";
    // Only the language table carries escaped commas and line breaks in its texts.
    const bool languageTexts = abName == "csv" && strName == "LanguageConfig";

    auto lines = TableText::SplitLines(TableText::Trim(*text));
    if (lines.empty()) return;
    size_t valueColumn = 0;
    size_t idColumn = 0;
    auto header = TableText::SplitCells(lines[0]);
    // The loop runs to the end, so the last column of a repeated name counts; a name not found
    // leaves its position at 0.
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] == key) valueColumn = i;
        if (header[i] == "Id") idColumn = i;
    }
    if (lines.size() < 3) return;

    for (size_t row = 2; row < lines.size(); ++row) {
        auto cells = TableText::SplitCells(lines[row]);
        if (idColumn >= cells.size() || valueColumn >= cells.size()) continue;
        std::string value = cells[valueColumn];
        // An empty text leaves its id out of the map, so a lookup treats it as unknown.
        if (value.empty()) continue;
        if (languageTexts) {
            // "#1#" must go before "##": "a#1##1#b" becomes "a,,b", while the other order would
            // see a line break in the middle.
            value = TableText::ReplaceAll(std::move(value), "#1#", ",");
            value = TableText::ReplaceAll(std::move(value), "##", "\r\n");
            if (noBreak) value = TableText::ReplaceAll(std::move(value), " ", LANG::GetNoBreakingSpace());
        }
        // When an id repeats, the later row wins.
        dicMap[cells[idColumn]] = std::move(value);
    }
}

}  // namespace slg
