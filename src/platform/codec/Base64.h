// Base64: the standard alphabet with "=" padding (RFC 4648 section 4), strict on decoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace slg::platform {

class Base64 {
  public:
    static std::string Encode(std::string_view bytes);

    // Strict: the length is a multiple of 4, only alphabet characters, and at most two "=" and only at
    // the end. Anything else (white space included) is invalid and gives none.
    static std::optional<std::string> TryDecode(std::string_view text);

    // As TryDecode, but invalid input throws std::invalid_argument.
    static std::string Decode(std::string_view text);

    static bool IsValid(std::string_view text);
};

}  // namespace slg::platform
