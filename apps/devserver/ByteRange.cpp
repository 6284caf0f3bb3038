// ByteRange: parsing of a single byte range.
#include "devserver/ByteRange.h"
#include "platform/base/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace slg::devserver {

namespace {

// Accepts only a text that is digits from end to end. "12x" stops the conversion early, "-5" has a
// sign that an unsigned conversion refuses, and a value beyond 64 bits sets an error; all give
// none.
std::optional<std::uint64_t> Number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

ByteRange ByteRange::Parse(std::string_view header, std::uint64_t size) {
    ByteRange whole;
    header = platform::Trim(header, " ");
    constexpr std::string_view kUnit = "bytes=";
    if (!header.starts_with(kUnit)) return whole;
    const auto ranges = platform::Trim(header.substr(kUnit.size()), " ");
    if (ranges.find(',') != std::string_view::npos) return whole;
    const auto dash = ranges.find('-');
    if (dash == std::string_view::npos) return whole;
    const auto firstText = platform::Trim(ranges.substr(0, dash), " ");
    const auto lastText = platform::Trim(ranges.substr(dash + 1), " ");

    ByteRange range;
    range.kind = Kind::Partial;
    if (firstText.empty()) {
        // Suffix form: the last n bytes.
        const auto suffix = Number(lastText);
        if (!suffix) return whole;
        // An empty resource has to leave here, or size - 1 below would wrap around.
        if (*suffix == 0 || size == 0) {
            range.kind = Kind::Unsatisfiable;
            return range;
        }
        // Capping the suffix keeps the subtraction from wrapping. Of 100 bytes, "bytes=-30" gives
        // 70..99 and "bytes=-500" gives 0..99.
        range.first = size - std::min(*suffix, size);
        range.last = size - 1;
        return range;
    }
    const auto first = Number(firstText);
    if (!first) return whole;
    std::optional<std::uint64_t> last;
    if (!lastText.empty()) {
        last = Number(lastText);
        // A reversed range such as "bytes=9-3" counts as malformed and is ignored, not reported as
        // unsatisfiable.
        if (!last || *last < *first) return whole;
    }
    // Also catches every start for an empty resource, so size - 1 below cannot wrap.
    if (*first >= size) {
        range.kind = Kind::Unsatisfiable;
        return range;
    }
    range.first = *first;
    // An end past the resource is cut to its last byte: "bytes=90-200" of 100 bytes gives 90..99,
    // a Length() of 10.
    range.last = last ? std::min(*last, size - 1) : size - 1;
    return range;
}

}  // namespace slg::devserver
