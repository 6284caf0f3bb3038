// TableText: splitting and trimming of table texts.
#include "shell/config/TableText.h"

#include "platform/base/TextUtil.h"

namespace slg {

std::string_view TableText::Trim(std::string_view text) {
    return platform::TrimUnicodeSpace(text);
}

std::vector<std::string> TableText::SplitLines(std::string_view text) {
    return platform::SplitStrings(text, '\n', platform::EmptyPieces::Drop);
}

std::vector<std::string> TableText::SplitCells(std::string_view line) {
    return platform::SplitStrings(line, ',');
}

std::vector<std::string> TableText::SplitList(std::string_view text, char separator) {
    return platform::SplitStrings(text, separator, platform::EmptyPieces::Drop);
}

std::string TableText::ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    size_t at = text.find(from);
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
        at = text.find(from, at + to.size());
    }
    return text;
}

}  // namespace slg
