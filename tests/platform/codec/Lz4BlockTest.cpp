// Lz4Block: round trips, and refusal of damaged blocks or a wrong size.
#include "platform/codec/Lz4Block.h"

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"

namespace slg::platform {
namespace {

// Checks that data survives compression and that a wrong size or a damaged block throws
// std::invalid_argument. Decompress takes the original size as an argument and demands an exact
// match, so callers have to keep that size with the block.
TEST(Lz4Block, RoundTripsRepetitiveAndRandomData) {
    const std::string inputs[] = {
        std::string(),
        std::string("a"),
        std::string(100'000, '\0'),  // a fog bitmap is mostly one value
        test::PatternBytes(65'536, 3),
    };
    for (const auto& input : inputs) {
        const std::string block = Lz4Block::Compress(input);
        EXPECT_LE(block.size(), Lz4Block::Bound(input.size()));
        EXPECT_EQ(Lz4Block::Decompress(block, input.size()), input) << input.size();
    }
    EXPECT_LT(Lz4Block::Compress(std::string(100'000, '\0')).size(), 1'000u);
}

TEST(Lz4Block, WrongSizeOrDamagedBlockIsRejected) {
    const std::string input = test::PatternBytes(4096, 9) + std::string(4096, 'z');
    const std::string block = Lz4Block::Compress(input);
    EXPECT_THROW(Lz4Block::Decompress(block, input.size() - 1), std::invalid_argument);
    EXPECT_THROW(Lz4Block::Decompress(block, input.size() + 1), std::invalid_argument);
    // Half of the block is passed with the full size, so the data runs out before the output is
    // filled.
    EXPECT_THROW(Lz4Block::Decompress(block.substr(0, block.size() / 2), input.size()),
                 std::invalid_argument);
    // In LZ4 a length continues for as long as its bytes are 0xFF, so this input ends in the
    // middle of a literal length.
    EXPECT_THROW(Lz4Block::Decompress("\xff\xff\xff\xff", 100), std::invalid_argument);
}

}  // namespace
}  // namespace slg::platform
