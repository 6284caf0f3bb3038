// Loading the language table (the largest table read at start-up) against a plain reference loader
// built from std::istringstream, std::getline and std::map.
#include "RatioReporter.h"

#include "platform/base/Log.h"
#include "shell/config/CSVHelper.h"

#include <map>
#include <sstream>
#include <string>

namespace {

// Generates a table in memory and times turning it into a map from id to display text. The
// generated rows contain the escapes for commas and line breaks, and spaces, so the loaders have
// replacing to do as well as splitting. The helper gets the text through a source callback, the
// plain loader as an argument, and both load the same language column.
std::string LanguageTable(int rows) {
    std::string text = "Id,ObjectType,Value,CNText,TCText,ENText\nint,string,int,string,string,string\n";
    for (int i = 0; i < rows; ++i) {
        std::string id = std::to_string(60000000 + i);
        text += id + ",Text," + std::to_string(i) + ",第" + id + "条 文本#1#带 空格##第二行,第" + id +
                "條 文本,Text number " + id + " with a comma#1# and a break##here\n";
    }
    return text;
}

// The same behaviour written plainly.
std::map<std::string, std::string> ReferenceLoad(const std::string& text, const std::string& key) {
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so a replacement is never scanned again.
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
            s.replace(at, from.size(), to);
        }
        return s;
    };
    auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        std::string cell;
        while (std::getline(in, cell, ',')) cells.push_back(cell);
        // std::getline yields no last empty cell after a trailing comma: "a,b," gives two cells,
        // and this adds the third.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        return cells;
    };
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    std::map<std::string, std::string> map;
    // Two lines are column names and types, so fewer than three means no data rows.
    if (lines.size() < 3) return map;
    size_t valueColumn = 0, idColumn = 0;
    auto header = split(lines[0]);
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] == key) valueColumn = i;
        if (header[i] == "Id") idColumn = i;
    }
    bool noBreak = key == "CNText" || key == "TCText";
    for (size_t row = 2; row < lines.size(); ++row) {
        auto cells = split(lines[row]);
        // Rows too short to reach either column, and rows with an empty value, leave no entry in
        // the map.
        if (idColumn >= cells.size() || valueColumn >= cells.size() || cells[valueColumn].empty()) continue;
        // Commas go first: in "a#1###b" this gives "a,", a line break and "b", while replacing
        // "##" first would break up the "#1#".
        std::string value = replace(replace(cells[valueColumn], "#1#", ","), "##", "\r\n");
        // The bytes are a non-breaking space in UTF-8, so the text cannot wrap at its spaces.
        if (noBreak) value = replace(value, " ", "\xC2\xA0");
        // If an id occurs twice, the later row wins.
        map[cells[idColumn]] = value;
    }
    return map;
}

void BM_LanguageTable(benchmark::State& state) {
    const std::string table = LanguageTable(static_cast<int>(state.range(0)));
    slg::CSVHelper helper;
    // The callback refers to the local table and returns a fresh copy on each call, so any load
    // that calls it pays for that copy.
    helper.SetTextSource([&](const std::string&, const std::string&) { return std::optional<std::string>(table); });
    for (auto _ : state) {
        helper.LoadLangConfig("CNText");
        benchmark::DoNotOptimize(helper.C_LanguageConfig.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(table.size()));
}

void BM_LanguageTableReference(benchmark::State& state) {
    const std::string table = LanguageTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto map = ReferenceLoad(table, "CNText");
        benchmark::DoNotOptimize(map.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(table.size()));
}

BENCHMARK(BM_LanguageTable)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanguageTableReference)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    slg::platform::Log::SetConsole(false);
    return slg::bench::RunWithRatios(argc, argv);
}
