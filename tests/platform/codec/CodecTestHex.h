// Hex helpers for the codec vectors, which the standards print in hexadecimal.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace slg::test {

// Turns hex text into raw bytes and back, so that codec output can be compared with printed
// vectors; FromHex takes digits of either case, while ToHex writes lower case.
inline std::string FromHex(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("not hex");
    };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
    }
    return bytes;
}

inline std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Read as unsigned so that b >> 4 stays within 0 to 15; a negative signed char would give a
    // negative index.
    for (unsigned char b : bytes) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 15]);
    }
    return hex;
}

}  // namespace slg::test
