// EnumInfo: name and value look-ups.
#include "platform/reflect/EnumInfo.h"

namespace slg::platform {

// Translates between enumeration names and values by scanning the pairs in registration order, so
// the first match wins among duplicates.
std::optional<int64_t> EnumInfo::ValueOf(std::string_view name) const {
    for (const auto& [n, v] : values_)
        if (n == name) return v;
    return std::nullopt;
}

const std::string* EnumInfo::NameOf(int64_t value) const {
    for (const auto& [n, v] : values_)
        if (v == value) return &n;
    return nullptr;
}

}  // namespace slg::platform
