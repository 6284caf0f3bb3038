// AssetName: plain-name checks and the stem/extension split of entry names.
#include "platform/assets/AssetName.h"
#include "platform/base/TextUtil.h"

#include "platform/assets/AssetError.h"

namespace slg::platform {

bool AssetName::IsPlain(std::string_view name) {
    if (name.empty() || name == ".") return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

void AssetName::RequirePlain(std::string_view name, std::string_view what) {
    if (IsPlain(name)) return;
    std::string shown;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        shown += (byte < 0x20 || byte == 0x7f) ? '?' : c;
    }
    throw AssetError(std::string(what) + " \"" + shown +
                     "\" is not a plain name (no folders, drives, \"..\" or control characters)");
}

std::string AssetName::Stem(std::string_view entryName) {
    const auto dot = entryName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::string(entryName);
    return std::string(entryName.substr(0, dot));
}

std::string AssetName::Extension(std::string_view entryName) {
    const auto dot = entryName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return ToLowerAscii(entryName.substr(dot));
}

}  // namespace slg::platform
