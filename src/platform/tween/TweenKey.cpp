// TweenKey: printing.
#include "platform/tween/TweenKey.h"

#include <fmt/format.h>

namespace slg::platform {

// Tries each kind of key in turn and falls back to "none"; integer 12 and text "12" print alike
// despite being unequal.
std::string TweenKey::ToString() const {
    if (const auto* id = std::get_if<int64_t>(&value_)) return std::to_string(*id);
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    if (const auto* target = std::get_if<const void*>(&value_)) return fmt::format("{}", *target);
    return "none";
}

}  // namespace slg::platform
