// Aes128Ecb: AES with a 128-bit key in ECB mode with zero padding, the cipher of the request envelope.
// Encryption pads with 0x00 up to a multiple of 16 bytes (nothing when already a multiple); decryption
// keeps that padding, so a decrypted text may end in NUL characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace slg::platform {

class Aes128Ecb {
  public:
    using Key = std::array<std::uint8_t, 16>;
    static constexpr std::size_t kBlockSize = 16;

    static std::string Encrypt(std::string_view plain, const Key& key);

    // Throws std::invalid_argument when the cipher text length is not a multiple of 16.
    static std::string Decrypt(std::string_view cipher, const Key& key);

    // The first 16 bytes of a text as a key; throws std::invalid_argument when it is shorter.
    static Key KeyFromBytes(std::string_view bytes);
};

}  // namespace slg::platform
