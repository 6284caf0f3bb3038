// TextEncoding: byte conversions between named text encodings (iconv) and UTF-8 checks.
// Texts inside the system are UTF-8 bytes; other encodings appear only at the edges.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace slg::platform {

class TextEncoding {
  public:
    // Converts bytes from one encoding to another ("utf-8", "gbk", "utf-16le", ... as iconv names them,
    // letter case ignored). None when an encoding is unknown or the bytes cannot be converted.
    static std::optional<std::string> Convert(std::string_view bytes, std::string_view from,
                                              std::string_view to);

    static bool IsValidUtf8(std::string_view bytes);

    // Reads bytes as UTF-8 the way a text decoder does: every ill-formed sequence becomes U+FFFD.
    static std::string Utf8Lossy(std::string_view bytes);

    // "utf-8" and "utf8" in any letter case.
    static bool IsUtf8Name(std::string_view name);
};

}  // namespace slg::platform
