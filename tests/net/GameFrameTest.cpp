// GameFrame: the exact bytes of an outbound frame, inbound reading rules and the checksum check.
#include "net/GameFrame.h"

#include <gtest/gtest.h>

namespace slg {
namespace {

// Checks the frame layout from both sides: a two-byte big-endian type, the payload, then a
// four-byte big-endian Adler-32 over everything before it. Bytes builds frames from literal
// values, embedded zeros included, and the tests compare Encode with them or feed them straight to
// the readers. Input too short for its reader comes back as an empty optional or as an invalid
// checksum.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

TEST(GameFrame, HeartbeatCommandFrameBytes) {
    // CMDMsg{Cmd: 115, Message: [""]} encodes as 08 73 12 00; Adler-32 of 00 20 08 73 12 00 is 0x024300AE.
    const std::string frame = GameFrame::Encode(GameFrame::kCommandType, Bytes({0x08, 0x73, 0x12, 0x00}));
    EXPECT_EQ(frame, Bytes({0x00, 0x20, 0x08, 0x73, 0x12, 0x00, 0x02, 0x43, 0x00, 0xAE}));
    EXPECT_TRUE(GameFrame::HasValidChecksum(frame));
}

TEST(GameFrame, TypeUsesTheLowSixteenBits) {
    EXPECT_EQ(GameFrame::Encode(0x12345, "").substr(0, 2), Bytes({0x23, 0x45}));
    // -32767 is 0x8001 in sixteen bits. The Adler sums over 80 01 are 1 + 128 + 1 = 130 (0x82) in
    // the low half and 129 + 130 = 259 (0x0103) in the high half.
    EXPECT_EQ(GameFrame::Encode(-32767, ""), Bytes({0x80, 0x01, 0x01, 0x03, 0x00, 0x82}));
}

TEST(GameFrame, InboundTypeIsSignedBigEndian) {
    struct Case {
        std::string frame;
        std::int16_t type;
    };
    const Case cases[] = {
        {Bytes({0x00, 0x22}), 34},
        {Bytes({0x00, 0x20, 1, 2, 3, 4}), 32},
        {Bytes({0x80, 0x01, 0, 0, 0, 0}), -32767},
        {Bytes({0xFF, 0xFF}), -1},
        {Bytes({0x7F, 0xFF, 9}), 32767},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(GameFrame::ReadType(c.frame).has_value());
        EXPECT_EQ(*GameFrame::ReadType(c.frame), c.type);
    }
    EXPECT_FALSE(GameFrame::ReadType(Bytes({0x00})).has_value());
    EXPECT_FALSE(GameFrame::ReadType("").has_value());
}

TEST(GameFrame, PayloadSitsBetweenTypeAndTrailer) {
    EXPECT_EQ(*GameFrame::ReadPayload(Bytes({0x00, 0x20, 'a', 'b', 'c', 9, 9, 9, 9})), "abc");
    // Six bytes: an empty payload, trailer unread (so not checked either).
    EXPECT_EQ(*GameFrame::ReadPayload(Bytes({0x00, 0x05, 1, 2, 3, 4})), "");
    // Five bytes cannot hold two of type and four of trailer.
    EXPECT_FALSE(GameFrame::ReadPayload(Bytes({0x00, 0x05, 1, 2, 3})).has_value());
}

TEST(GameFrame, ChecksumDetectsAnyChangedByte) {
    const std::string frame = GameFrame::Encode(GameFrame::kCommandType, "payload bytes");
    ASSERT_TRUE(GameFrame::HasValidChecksum(frame));
    for (std::size_t i = 0; i < frame.size(); ++i) {
        std::string damaged = frame;
        // Flipping the lowest bit moves a byte by exactly one, so the running sum must change;
        // inside the trailer it is the stored sum that stops matching.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
        EXPECT_FALSE(GameFrame::HasValidChecksum(damaged)) << i;
    }
    EXPECT_FALSE(GameFrame::HasValidChecksum(Bytes({0, 0x20, 0, 0, 0})));
}

}  // namespace
}  // namespace slg
