// GUtils: stateless text helpers shared by the platform bridge and the scripts: time stamps, Base64,
// MD5, URL encoding and substring extraction. None of them keeps state, and the Base64 and URL ones
// never fail: bad input gives an empty text (or none).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace slg {

class GUtils {
  public:
    // UTC time as 17 digits yyyyMMddHHmmssfff.
    static std::string GetDtStr();
    // UTC time as yyyy-MM-dd HH:mm:ss.fff.
    static std::string GetDtStr2();
    // Milliseconds since 1970-01-01 00:00 UTC.
    static std::uint64_t GetTimeStamp();

    // The text between the first `sleft` and the first `sright` after it (see the .cpp for the rules on
    // empty markers); empty text when a marker is missing.
    static std::string GetMidStr(std::string_view src, std::string_view sleft, std::string_view sright);

    // Base64 of the bytes of `src` in encoding `enc` (`src` itself is UTF-8).
    static std::string EncodeBase64(std::string_view src);
    static std::string EncodeBase64(std::string_view src, std::string_view enc);
    static std::string EncodeBase64Arr(std::string_view bytes);
    // The decoded bytes read as a text in encoding `enc`, given back as UTF-8.
    static std::string DecodeBase64(std::string_view src);
    static std::string DecodeBase64(std::string_view src, std::string_view enc);
    static std::optional<std::string> DecodeBase64Arr(std::string_view src);

    // 32 lower-case hex digits of the MD5 of the text's bytes.
    static std::string Md5Str(std::string_view src);

    // True for A-Z, a-z, 0-9, space, '-', '.', '_' and '*': what URL encoding writes unchanged (or, for
    // the space, as a blank code).
    static bool UrlNeedEncode(char c);
    static bool IsDigit(char c);
    static bool IsHex(char c);

    // Percent-encoding of the UTF-8 bytes: A-Z a-z 0-9 * - . _ unchanged, space as %20, every other byte
    // as % and two upper-case hex digits.
    static std::string UrlEncode(std::string_view text);
    // Percent-decoding: %XX with two hex digits becomes that byte, any other % stays, + becomes a space.
    // The bytes are read as UTF-8; ill-formed sequences become U+FFFD.
    static std::string UrlDecode(std::string_view text);
};

}  // namespace slg
