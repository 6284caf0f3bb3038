// Adler32: the zlib checksum (RFC 1950) that closes every game frame.
#pragma once

#include <cstdint>
#include <string_view>

namespace slg::platform {

class Adler32 {
  public:
    static constexpr std::uint32_t kInitial = 1;

    static std::uint32_t Of(std::string_view bytes) { return Update(kInitial, bytes); }

    // Continues a running checksum, so a frame can be summed piece by piece.
    static std::uint32_t Update(std::uint32_t running, std::string_view bytes);
};

}  // namespace slg::platform
