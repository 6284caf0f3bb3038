// Md5: the RFC 1321 test suite, pieces versus whole, and files read in pieces.
#include "platform/codec/Md5.h"

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"

namespace slg::platform {
namespace {

// Feeds known texts, patterned byte runs and scratch files to an MD5 digest and compares the hex
// results. The expected value comes from a fixed table or from the one-call digest of the same
// bytes, so the table anchors the later comparisons. The last two tests pin the failure rules: an
// absent file throws, and a digest object is spent after it finishes.
struct Md5Vector {
    const char* input;
    const char* hex;
};

// RFC 1321, appendix A.5.
constexpr Md5Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, MatchesRfc1321Suite) {
    for (const auto& vector : kRfc1321) {
        EXPECT_EQ(Md5::HexOf(vector.input), vector.hex) << '"' << vector.input << '"';
    }
}

TEST(Md5, PiecesGiveTheSameDigestAsTheWhole) {
    const std::string whole = test::PatternBytes(200'000, 7);
    Md5 md5;
    // 200,000 bytes make 200 pieces of 997 and a last one of 600, which substr shortens by itself.
    // As 997 is no multiple of MD5's 64-byte block, the cuts fall at shifting places within a
    // block.
    for (std::size_t offset = 0; offset < whole.size(); offset += 997) {
        md5.Update(std::string_view(whole).substr(offset, 997));
    }
    EXPECT_EQ(Md5::ToHex(md5.Finish()), Md5::HexOf(whole));
}

TEST(Md5, BinaryBytesWithNulAreDigested) {
    // The explicit length keeps all three bytes; without it the string would end at the NUL and
    // equal "a".
    const std::string bytes("a\0b", 3);
    EXPECT_NE(Md5::HexOf(bytes), Md5::HexOf("a"));
    EXPECT_EQ(Md5::HexOf(bytes).size(), 32u);
}

TEST(Md5, FileDigestEqualsDigestOfItsBytes) {
    test::ScratchFolder folder;
    // Sizes around the 64 KiB read piece catch an off-by-one at piece boundaries.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                             std::size_t{65537}, std::size_t{300'001}}) {
        const std::string bytes = test::PatternBytes(size, static_cast<unsigned>(size));
        const auto path = folder.Write("f" + std::to_string(size), bytes);
        EXPECT_EQ(Md5::HexOfFile(path), Md5::HexOf(bytes)) << size;
    }
}

TEST(Md5, MissingFileThrows) {
    test::ScratchFolder folder;
    EXPECT_THROW(Md5::HexOfFile(folder.Path() / "absent.bin"), std::runtime_error);
}

TEST(Md5, FinishTwiceIsAnError) {
    Md5 md5;
    md5.Finish();
    EXPECT_THROW(md5.Finish(), std::logic_error);
    EXPECT_THROW(md5.Update("x"), std::logic_error);
}

}  // namespace
}  // namespace slg::platform
