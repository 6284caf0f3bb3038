// GUtils: time stamps from the process clock, Base64 through the codec, URL coding byte by byte.
#include "startup/GUtils.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

#include <ctime>

#include <fmt/format.h>

#include "platform/base/Clock.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Md5.h"
#include "platform/codec/TextEncoding.h"

namespace slg {

using platform::Base64;
using platform::Clock;
using platform::TextEncoding;

namespace {

// Offers time stamps, substring extraction, Base64, MD5 and URL coding as static functions that
// share no state. The two formatted time stamps take one clock reading, split it into calendar
// fields plus milliseconds, and print those. Encoded Base64 passes through a charset conversion on
// the way in or out, while the Arr variants handle raw bytes. The registration at the end wraps
// the helpers for scripts, turning characters into texts and a failed raw decode into an empty
// value.
struct UtcFields {
    std::tm tm{};
    int millis = 0;
};

// Reads the clock once, so the seconds and milliseconds belong to the same instant.
UtcFields NowUtc() {
    const std::int64_t utc = Clock::Current().UtcMillis();
    std::int64_t seconds = utc / 1000;
    std::int64_t millis = utc % 1000;
    // C++ division truncates toward zero, so times before 1970 need a borrow: -1 ms gives 0 s and
    // -1 ms, which becomes -1 s and 999 ms, or 23:59:59.999 of the day before.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    UtcFields fields;
    const std::time_t asTime = static_cast<std::time_t>(seconds);
    // gmtime_r fills the caller's own struct, where gmtime would use a shared static one.
    gmtime_r(&asTime, &fields.tm);
    fields.millis = static_cast<int>(millis);
    return fields;
}

// Expects a character that IsHex accepted; anything else falls through to the upper-case branch
// and yields a meaningless number. 'F' gives 5 + 10 = 15.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// The UTF-8 bytes of `src` in encoding `enc`; none when the encoding is unknown or cannot hold them.
std::optional<std::string> ToEncoding(std::string_view src, std::string_view enc) {
    if (TextEncoding::IsUtf8Name(enc)) return std::string(src);
    return TextEncoding::Convert(src, "utf-8", enc);
}

std::optional<std::string> FromEncoding(std::string_view bytes, std::string_view enc) {
    // UTF-8 input always yields a text, with bad sequences replaced; only the conversion below can
    // give none.
    if (TextEncoding::IsUtf8Name(enc)) return TextEncoding::Utf8Lossy(bytes);
    return TextEncoding::Convert(bytes, enc, "utf-8");
}

}  // namespace

std::string GUtils::GetDtStr() {
    const UtcFields f = NowUtc();
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The zero-padded widths make
    // the stamps sort as text in time order for four-digit years.
    return fmt::format("{:04d}{:02d}{:02d}{:02d}{:02d}{:02d}{:03d}", f.tm.tm_year + 1900, f.tm.tm_mon + 1,
                       f.tm.tm_mday, f.tm.tm_hour, f.tm.tm_min, f.tm.tm_sec, f.millis);
}

std::string GUtils::GetDtStr2() {
    const UtcFields f = NowUtc();
    return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}.{:03d}", f.tm.tm_year + 1900,
                       f.tm.tm_mon + 1, f.tm.tm_mday, f.tm.tm_hour, f.tm.tm_min, f.tm.tm_sec, f.millis);
}

std::uint64_t GUtils::GetTimeStamp() {
    const std::int64_t utc = Clock::Current().UtcMillis();
    // A clock before 1970 is clamped to 0, since casting a negative value to unsigned would wrap
    // to a huge number.
    return utc < 0 ? 0 : static_cast<std::uint64_t>(utc);
}

// An empty left marker starts at the beginning and an empty right marker runs to the end. With
// "a=1;b=2", "a=" and ";", start is 0, begin is 2 and end is 3, which gives "1".
std::string GUtils::GetMidStr(std::string_view src, std::string_view sleft, std::string_view sright) {
    if (src.empty()) return {};
    std::size_t start = 0;
    if (!sleft.empty()) {
        start = src.find(sleft);
        if (start == std::string_view::npos) return {};
    }
    const std::size_t begin = start + sleft.size();
    std::size_t end = src.size();
    if (!sright.empty()) {
        // Searching from begin ignores right markers that come before or inside the left one.
        end = src.find(sright, begin);
        if (end == std::string_view::npos) return {};
    }
    return std::string(src.substr(begin, end - begin));
}

std::string GUtils::EncodeBase64(std::string_view src) {
    return EncodeBase64(src, "utf-8");
}

std::string GUtils::EncodeBase64(std::string_view src, std::string_view enc) {
    const auto bytes = ToEncoding(src, enc);
    // A failed charset conversion gives an empty text, the same result as encoding an empty
    // source.
    return bytes ? Base64::Encode(*bytes) : std::string();
}

std::string GUtils::EncodeBase64Arr(std::string_view bytes) {
    return Base64::Encode(bytes);
}

std::string GUtils::DecodeBase64(std::string_view src) {
    return DecodeBase64(src, "utf-8");
}

std::string GUtils::DecodeBase64(std::string_view src, std::string_view enc) {
    const auto bytes = Base64::TryDecode(src);
    if (!bytes) return {};
    // Invalid Base64 and a failed conversion both end as an empty text; callers who must tell
    // failure from empty data need DecodeBase64Arr.
    return FromEncoding(*bytes, enc).value_or(std::string());
}

std::optional<std::string> GUtils::DecodeBase64Arr(std::string_view src) {
    return Base64::TryDecode(src);
}

std::string GUtils::Md5Str(std::string_view src) {
    return platform::Md5::HexOf(src);
}

// True means the character needs no percent escape; UrlEncode copies such characters through,
// except the space, which it handles beforehand.
bool GUtils::UrlNeedEncode(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == ' ' || c == '-' ||
           c == '.' || c == '_' || c == '*';
}

bool GUtils::IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool GUtils::IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string GUtils::UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three output characters per byte is the worst case, so the buffer does not grow in the loop.
    out.reserve(text.size() * 3);
    for (char c : text) {
        // Must come before the UrlNeedEncode test, which also accepts a space and would copy it
        // unescaped.
        if (c == ' ') {
            out.append("%20");
        } else if (UrlNeedEncode(c)) {
            out.push_back(c);
        } else {
            // Plain char may be signed; without this cast, bytes from 0x80 up could give a
            // negative table index. Byte 0xC3 becomes "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

std::string GUtils::UrlDecode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text, so a trailing "%4" is kept as it stands.
        if (c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
            bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            // Skips the two digits; the loop's own increment steps past the '%'. A decoded byte is
            // not examined again, so "%2B" gives a real plus sign, not a space.
            i += 2;
        } else if (c == '+') {
            bytes.push_back(' ');
        } else {
            bytes.push_back(c);
        }
    }
    // Repair waits until all bytes are collected, because one character may span several escapes,
    // such as "%C3%A9".
    return TextEncoding::Utf8Lossy(bytes);
}

namespace {
// The scripts' view: every helper by class name; characters travel as one-character texts.
char FirstChar(const std::string& c) {
    // An empty text becomes NUL, which all three character tests reject; beyond the first byte the
    // text is ignored.
    return c.empty() ? '\0' : c.front();
}
}  // namespace

void RegisterGUtils() {
    platform::Reflect::Class<GUtils>("GUtils")
        .StaticMethod("GetDtStr", &GUtils::GetDtStr)
        .StaticMethod("GetDtStr2", &GUtils::GetDtStr2)
        .StaticMethod("GetTimeStamp", &GUtils::GetTimeStamp)
        .StaticMethod("GetMidStr", [](const std::string& src, const std::string& l,
                                      const std::string& r) { return GUtils::GetMidStr(src, l, r); })
        .StaticMethod("EncodeBase64", [](const std::string& src) { return GUtils::EncodeBase64(src); })
        .StaticMethod("EncodeBase64", [](const std::string& src,
                                         const std::string& enc) { return GUtils::EncodeBase64(src, enc); })
        .StaticMethod("EncodeBase64Arr",
                      [](const std::string& bytes) { return GUtils::EncodeBase64Arr(bytes); })
        .StaticMethod("DecodeBase64", [](const std::string& src) { return GUtils::DecodeBase64(src); })
        .StaticMethod("DecodeBase64", [](const std::string& src,
                                         const std::string& enc) { return GUtils::DecodeBase64(src, enc); })
        .StaticMethod("DecodeBase64Arr",
                      [](const std::string& src) -> platform::Value {
                          auto bytes = GUtils::DecodeBase64Arr(src);
                          // The empty Value marks invalid Base64, so scripts can tell it from data
                          // that decodes to an empty text.
                          return bytes ? platform::Value(std::move(*bytes)) : platform::Value();
                      })
        .StaticMethod("Md5Str", [](const std::string& src) { return GUtils::Md5Str(src); })
        .StaticMethod("UrlNeedEncode",
                      [](const std::string& c) { return GUtils::UrlNeedEncode(FirstChar(c)); })
        .StaticMethod("IsDigit", [](const std::string& c) { return GUtils::IsDigit(FirstChar(c)); })
        .StaticMethod("IsHex", [](const std::string& c) { return GUtils::IsHex(FirstChar(c)); })
        .StaticMethod("UrlEncode", [](const std::string& text) { return GUtils::UrlEncode(text); })
        .StaticMethod("UrlDecode", [](const std::string& text) { return GUtils::UrlDecode(text); });
}

}  // namespace slg
