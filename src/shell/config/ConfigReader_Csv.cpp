// ConfigReader_Csv: name-driven reading of packaged tables.
#include "shell/config/ConfigReader_Csv.h"

#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "shell/config/FolderTableSource.h"
#include "shell/config/TableErrors.h"
#include "shell/config/TableNumber.h"
#include "shell/config/TableText.h"

#include <filesystem>
#include <stdexcept>

namespace slg {

using platform::Application;
using platform::Log;

namespace {

// Paths come from scripts: relative and made of plain names, so they stay inside the resources folder.
void RequireRelativeResourcePath(const std::string& path) {
    bool plain = !path.empty();
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second round starts at 2, the size, and
    // takes an empty part, which is rejected. "Configs/Hero" passes as two parts and stops with
    // start at 13.
    while (plain && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        plain = FolderTableSource::IsPlainName(path.substr(start, end - start));
        start = end + 1;
    }
    if (!plain) throw std::invalid_argument("not a relative resource path: \"" + path + "\"");
}

}  // namespace

ConfigReader_Csv& ConfigReader_Csv::Instance() {
    static ConfigReader_Csv instance;
    return instance;
}

void ConfigReader_Csv::RegisterRowType(const std::string& fullName, RowFactory factory) {
    // Registering a name again replaces its earlier factory.
    rowTypes_[fullName] = std::move(factory);
}

void ConfigReader_Csv::ReadConfig(const std::string& path, const Holder& t) {
    Log::Info("ConfigReader_Csv.ReadConfig()");
    ReadCsvs("Configs/" + path, t);
}

void ConfigReader_Csv::ReadCsvs(const std::string& path, const Holder& t) {
    for (const auto& table : t.tables) {
        // Path and table name are joined without a separator, so a folder path must bring its own
        // closing slash: "Configs/base/" and "Hero" give "Configs/base/Hero".
        auto text = LoadPackagedText(path + table);
        // A missing or empty table is passed over and the next one read, whereas an unregistered
        // row type throws and leaves the remaining tables unread.
        if (!text || text->empty()) continue;
        std::string trimmed(TableText::Trim(*text));
        Log::Info("匹配到类" + table);
        HandleCsvText(trimmed, t.nameSpace + "." + table);
    }
    Log::Info(path + " read over");
}

void ConfigReader_Csv::HandleCsvText(const std::string& csvText, const std::string& tPi) {
    // Looked up before the lines are split, so an unknown type throws even for a text without data
    // lines.
    const RowFactory& makeRow = FindRowType(tPi);
    auto lines = TableText::SplitLines(csvText);
    // The first two lines are skipped. Column names play no part here: the factory gets the cells
    // by position.
    for (size_t i = 2; i < lines.size(); ++i) makeRow(TableText::SplitCells(lines[i]));
}

const ConfigReader_Csv::RowFactory& ConfigReader_Csv::FindRowType(const std::string& fullName) const {
    auto found = rowTypes_.find(fullName);
    if (found == rowTypes_.end()) throw TableKeyError("no row type named \"" + fullName + "\"");
    return found->second;
}

std::optional<std::string> ConfigReader_Csv::LoadPackagedText(const std::string& path) const {
    // Checked before either route, so a plugged-in source also gets only relative paths. It
    // matters for the join below too, where an absolute path would replace the data folder.
    RequireRelativeResourcePath(path);
    if (textSource_) return textSource_(path);
    return FolderTableSource::ReadTextAsset(std::filesystem::path(Application::dataPath()) / "Resources" / path);
}

int32_t ConfigReader_Csv::Str2Int(const std::string& data) {
    if (data.empty()) {
        Log::Info("Str2Int() invalid data");
        return 0;
    }
    return TableNumber::ParseInt(data);
}

std::vector<int32_t> ConfigReader_Csv::Str2IntArr(const std::string& data) {
    std::vector<int32_t> values;
    // A part that is no number throws out of the loop, so the caller gets no partial list.
    for (const auto& part : TableText::SplitList(data, ';')) values.push_back(Str2Int(part));
    return values;
}

}  // namespace slg
