// Adler32: zlib's implementation.
#include "platform/codec/Adler32.h"

#include <zlib.h>

namespace slg::platform {

// Passes the running sum to zlib's size_t variant, so the length is not narrowed to 32 bits.
std::uint32_t Adler32::Update(std::uint32_t running, std::string_view bytes) {
    return static_cast<std::uint32_t>(
        adler32_z(running, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

}  // namespace slg::platform
