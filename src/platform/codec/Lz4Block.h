// Lz4Block: LZ4 raw blocks. A block carries no size of its own; the caller stores and supplies it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace slg::platform {

class Lz4Block {
  public:
    static std::string Compress(std::string_view bytes);

    // `originalSize` is the exact decompressed size. Throws std::invalid_argument when the block is
    // damaged or does not decompress to exactly that many bytes.
    static std::string Decompress(std::string_view block, std::size_t originalSize);

    // The largest block Compress can produce for an input of this size.
    static std::size_t Bound(std::size_t inputSize);
};

}  // namespace slg::platform
