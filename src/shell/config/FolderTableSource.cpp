// FolderTableSource: reads text assets from files.
#include "shell/config/FolderTableSource.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace slg {

namespace fs = std::filesystem;

bool FolderTableSource::IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Compared as unsigned, since a signed char would make the bytes of UTF-8 letters negative
        // and reject them as control characters.
        auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F;
    });
}

std::optional<std::string> FolderTableSource::ReadTextAsset(const fs::path& stem) {
    // The order decides between files of the same stem: a .csv hides a .txt.
    for (const char* extension : {".csv", ".txt", ".bytes", ".json"}) {
        fs::path path = stem;
        // Appending keeps dots in the name: "Hero.v2" becomes "Hero.v2.csv".
        path += extension;
        std::error_code ec;
        // With the error code, a failed query counts as no file instead of throwing.
        if (!fs::is_regular_file(path, ec)) continue;
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A mark left in place would stick to the first header name and keep it from matching.
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        return text;
    }
    return std::nullopt;
}

std::optional<std::string> FolderTableSource::operator()(const std::string& abName,
                                                         const std::string& assetName) const {
    if (!IsPlainName(abName) || !IsPlainName(assetName)) return std::nullopt;
    return ReadTextAsset(root_ / abName / assetName);
}

}  // namespace slg
