// Fog and alliance payloads from the server: the codec round trip, the alliance bitmap order, and
// hostile payloads refused before any table changes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/codec/Lz4Block.h"
#include "support/EngineFixture.h"
#include "worldmap/LZ4Tool.h"

namespace slg {
namespace {

// Compresses through the codec directly, so a test can build a payload of whatever length it
// needs, including wrong ones.
std::string Compressed(const std::string& bytes) {
    return platform::Lz4Block::Compress(bytes);
}

// The test framework builds a new fixture for each test, so tool_ starts without fog or owners
// every time.
class FogPayloadTest : public test::EngineFixture {
  protected:
    LZ4Tool tool_;
};

TEST_F(FogPayloadTest, CompressBufferGivesABlockThatDecodesBack) {
    // 640000 is 800 * 800, one byte per cell, and the size DecompressBuffer insists on.
    std::string bitmap(640000, '0');
    for (size_t i = 0; i < bitmap.size(); i += 7) bitmap[i] = '1';
    const std::string block = LZ4Tool::CompressBuffer(bitmap);
    EXPECT_LT(block.size(), platform::Lz4Block::Bound(bitmap.size()));  // the block itself, no padding
    EXPECT_EQ(LZ4Tool::DecompressBuffer(block), bitmap);
    // DecompressBuffer2 takes the block side instead: 10 means 100 bytes are expected.
    EXPECT_EQ(LZ4Tool::DecompressBuffer2(LZ4Tool::CompressBuffer(std::string(100, '1')), 10),
              std::string(100, '1'));
    // 1000 bytes decode without trouble but are not a full map, so the length alone causes the
    // refusal.
    EXPECT_THROW(LZ4Tool::DecompressBuffer(LZ4Tool::CompressBuffer(std::string(1000, '1'))),
                 std::invalid_argument);
}

TEST_F(FogPayloadTest, AllianceBitmapsAreInReverseKeyOrderAndOnlyAddOwners) {
    std::string land(640000, '0');
    land[639999] = '1';                      // key 0
    // The byte for a key is at 639999 - key. Column 5, row 2 is key 5 + 2 * 800 = 1605, which puts
    // its '1' at byte 638394.
    land[640000 - 1 - (5 + 2 * 800)] = '1';  // key of column 5, row 2
    tool_.ProcessAllianceData(11, 1, Compressed(land));
    EXPECT_TRUE(tool_.HasAllianceArea(0));
    EXPECT_EQ(tool_.GetAllianceArea(0).Id, 11);
    EXPECT_EQ(tool_.GetAllianceArea(5 + 2 * 800).status, 1);
    EXPECT_FALSE(tool_.HasAllianceArea(1));

    // The second land has '0' at key 0, which alliance 11 holds. A '0' means no statement about
    // the cell, not that its owner is removed.
    std::string other(640000, '0');
    other[639999 - 1] = '1';  // key 1
    tool_.ProcessAllianceData(12, 2, Compressed(other));
    EXPECT_EQ(tool_.GetAllianceArea(0).Id, 11);  // not in the second land: keeps its owner
    EXPECT_EQ(tool_.GetAllianceArea(1).Id, 12);
}

TEST_F(FogPayloadTest, HostilePayloadsAreRefusedAndTheFogStaysIntact) {
    tool_.MemsetFogData(0, 800);
    const std::string ones100 = Compressed(std::string(10000, '1'));
    // One accepted block gives the tool keys and a square to lose, so a refusal that had already
    // altered something would show.
    tool_.ProcessFogData(800, ones100, 100, 0, true);
    const auto idxsBefore = tool_.MapFogChangeTempIdxs();
    const auto squaresBefore = tool_.MapFogChangeInfos().size();
    ASSERT_EQ(squaresBefore, 1u);

    struct Case {
        const char* name;
        int lineNum;
        std::string block;
        int idxLine;
        int fogidx;
    };
    // Where the block side is wrong but positive, the payload is still sized to match it, 99 * 99
    // = 9801 for instance, so only the side can be the reason. An 800 grid has 8 * 8 = 64 blocks
    // of 100, making 64 the first fogidx out of range. The wrong payloads aim at block 1, still
    // untouched, where a partial write would add new keys.
    const Case cases[] = {
        {"idxLine 0", 800, ones100, 0, 0},
        {"negative idxLine", 800, ones100, -100, 0},
        {"idxLine not dividing the grid", 800, Compressed(std::string(9801, '1')), 99, 0},
        {"idxLine past the grid", 800, Compressed(std::string(1600 * 1600, '1')), 1600, 0},
        {"fogidx negative", 800, ones100, 100, -1},
        {"fogidx past the last block", 800, ones100, 100, 64},
        {"lineNum differs from the grid side", 400, ones100, 100, 0},
        {"block shorter than idxLine squared", 800, Compressed(std::string(9999, '1')), 100, 1},
        {"block longer than idxLine squared", 800, Compressed(std::string(10001, '1')), 100, 1},
        {"bytes that are no LZ4 block", 800, std::string("\xff\xff\xff\xff garbage", 12), 100, 1},
        {"empty payload", 800, std::string(), 100, 1},
    };
    for (const auto& c : cases) {
        // Names the failing case, as all of them share the same checks.
        SCOPED_TRACE(c.name);
        EXPECT_THROW(tool_.ProcessFogData(c.lineNum, c.block, c.idxLine, c.fogidx, true),
                     std::invalid_argument);
        EXPECT_EQ(tool_.MapFogChangeTempIdxs(), idxsBefore);
        EXPECT_EQ(tool_.MapFogChangeInfos().size(), squaresBefore);
        EXPECT_EQ(tool_.GetFogInfo(5), 0);
        // Key 5 was merged by the accepted call, so it must still read -1.
        EXPECT_EQ(tool_.GetFogChangeTemp(5), -1);
    }
    // The square of 100000 is 10 billion cells, beyond a 32-bit int. The surviving squares show
    // that the size is checked before anything is cleared.
    EXPECT_THROW(tool_.MemsetFogData(1, 100000), std::invalid_argument);
    EXPECT_EQ(tool_.MapFogChangeInfos().size(), squaresBefore);
    EXPECT_THROW(LZ4Tool::DecompressBuffer2(ones100, 0), std::invalid_argument);
    // The side squared is 2 to the power 40, which also overflows 32 bits.
    EXPECT_THROW(LZ4Tool::DecompressBuffer2(ones100, 1 << 20), std::invalid_argument);
    std::string land(640000, '1');
    // One byte short of a full map. Every byte left is '1', so any cell written before the length
    // check would give key 0 an owner.
    EXPECT_THROW(tool_.ProcessAllianceData(1, 1, Compressed(land.substr(1))), std::invalid_argument);
    EXPECT_FALSE(tool_.HasAllianceArea(0));
}

}  // namespace
}  // namespace slg
