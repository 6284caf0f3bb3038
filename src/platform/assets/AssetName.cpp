// AssetName: plain-name checks and the stem/extension split of entry names.
#include "platform/assets/AssetName.h"

#include "platform/assets/AssetError.h"

namespace slg::platform {

namespace {
// Decides whether a name is a plain file name and splits entry names at their last dot. Case
// folding goes through this one function, which changes only A to Z, so results do not depend on
// the locale and the bytes of UTF-8 letters pass through unchanged.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool AssetName::IsPlain(std::string_view name) {
    if (name.empty() || name == ".") return false;
    // Two dots are refused anywhere, so "a..b" fails as well as "..".
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the control
        // character test, refusing UTF-8 names.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

void AssetName::RequirePlain(std::string_view name, std::string_view what) {
    if (IsPlain(name)) return;
    // Control characters become '?' so that the message stays on one readable line.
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
    // A leading dot belongs to the name: ".lua" is all stem and has no extension, while "a.b.png"
    // splits into "a.b" and ".png".
    if (dot == std::string_view::npos || dot == 0) return std::string(entryName);
    return std::string(entryName.substr(0, dot));
}

std::string AssetName::Extension(std::string_view entryName) {
    const auto dot = entryName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return ToLower(entryName.substr(dot));
}

std::string AssetName::ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

bool AssetName::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace slg::platform
