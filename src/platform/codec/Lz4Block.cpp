// Lz4Block: liblz4's block API (the safe decoder, which never reads or writes out of bounds).
#include "platform/codec/Lz4Block.h"

#include <lz4.h>

#include <limits>
#include <stdexcept>

namespace slg::platform {

// Compresses and restores raw LZ4 blocks whose original size travels separately. Bound sizes the
// buffer for Compress and, by throwing on oversized input, also protects the int casts there.
// Decompress makes its own int range checks.
std::size_t Lz4Block::Bound(std::size_t inputSize) {
    if (inputSize > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
        throw std::invalid_argument("input too large for an LZ4 block");
    }
    // The worst case is slightly larger than the input: 1000 bytes give 1000 + 1000 / 255 + 16 =
    // 1019.
    return static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(inputSize)));
}

std::string Lz4Block::Compress(std::string_view bytes) {
    std::string block(Bound(bytes.size()), '\0');
    const int written = LZ4_compress_default(bytes.data(), block.data(), static_cast<int>(bytes.size()),
                                             static_cast<int>(block.size()));
    if (written <= 0 && !bytes.empty()) throw std::runtime_error("LZ4 compression failed");
    // Shrinks the worst-case buffer to the bytes really written.
    block.resize(static_cast<std::size_t>(written < 0 ? 0 : written));
    return block;
}

std::string Lz4Block::Decompress(std::string_view block, std::size_t originalSize) {
    if (originalSize > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        block.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::invalid_argument("LZ4 block too large");
    }
    std::string out(originalSize, '\0');
    const int written = LZ4_decompress_safe(block.data(), out.data(), static_cast<int>(block.size()),
                                            static_cast<int>(originalSize));
    // A negative result means malformed data or output that would not fit; a smaller count means
    // the block ended before filling originalSize.
    if (written < 0 || static_cast<std::size_t>(written) != originalSize) {
        throw std::invalid_argument("LZ4 block is damaged or has a different size");
    }
    return out;
}

}  // namespace slg::platform
