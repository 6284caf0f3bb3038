// TextEncoding: iconv conversions and a strict UTF-8 scanner.
#include "platform/codec/TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace slg::platform {

namespace {

// Checks and repairs UTF-8 and converts between named encodings through iconv. SequenceLength is
// the one judge of well-formedness: IsValidUtf8 stops at its first 0, while Utf8Lossy writes a
// replacement there and goes on. Convert doesn't use that scanner; it leaves the checking of its
// input to iconv. Nothing is kept between calls, since Convert opens and closes its own descriptor
// each time.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence starting at bytes[i], or 0 when it is ill-formed
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t SequenceLength(std::string_view bytes, std::size_t i) {
    // The caller guarantees i < bytes.size(). The cast matters because a signed char of 0x80 or
    // more would compare as negative.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // Only the second byte has a range that depends on the lead: E0 80 would be overlong and ED A0
    // a surrogate, so both fail on low or high. C0, C1 and F5 to FF fit no branch at all.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end of a truncated
    // sequence.
    if (i + length > bytes.size()) return 0;
    if (at(i + 1) < low || at(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    }
    return length;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // Taking unsigned char keeps bytes above 0x7F from reaching tolower as negative values, which
    // is undefined.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

bool TextEncoding::IsUtf8Name(std::string_view name) {
    const std::string lower = Lower(name);
    return lower == "utf-8" || lower == "utf8";
}

bool TextEncoding::IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = SequenceLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string TextEncoding::Utf8Lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = SequenceLength(bytes, i);
        if (length == 0) {
            out.append(kReplacement);
            // Moves on by a single byte so a good character after the bad one is kept: E2 82 41
            // gives two replacements, then "A".
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::optional<std::string> TextEncoding::Convert(std::string_view bytes, std::string_view from,
                                                 std::string_view to) {
    const std::string fromName = Lower(from);
    const std::string toName = Lower(to);
    // iconv_open takes the target name first, the reverse of this method's parameter order.
    iconv_t cd = iconv_open(toName.c_str(), fromName.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string input(bytes);
    std::string output;
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[4096];
    bool ok = true;
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        // iconv advances in and inLeft itself, so after a full buffer (E2BIG) the next pass
        // resumes where this one stopped. A character cut off at the end of the input gives EINVAL
        // and fails the whole conversion.
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer, sizeof buffer - outLeft);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (ok) {
        // Flush any shift state the target encoding keeps.
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) ok = false;
        output.append(buffer, sizeof buffer - outLeft);
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    return output;
}

}  // namespace slg::platform
