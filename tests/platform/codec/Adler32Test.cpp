// Adler32: known values, and agreement with the textbook definition across the 5552-byte reduction step.
#include "platform/codec/Adler32.h"

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"

namespace slg::platform {
namespace {

// The definition, reduced after every byte: slow, obviously right.
std::uint32_t ReferenceAdler32(std::string_view bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

TEST(Adler32, KnownValues) {
    EXPECT_EQ(Adler32::Of(""), 1u);
    EXPECT_EQ(Adler32::Of("Wikipedia"), 0x11E60398u);
    EXPECT_EQ(Adler32::Of("a"), 0x00620062u);
}

TEST(Adler32, AgreesWithDefinitionOnLongAndHighBytes) {
    // All-0xFF input makes the sums grow fastest, so a missed reduction would show.
    for (std::size_t size : {5551u, 5552u, 5553u, 100'000u}) {
        const std::string ones(size, '\xff');
        EXPECT_EQ(Adler32::Of(ones), ReferenceAdler32(ones)) << size;
        const std::string mixed = test::PatternBytes(size, 11);
        EXPECT_EQ(Adler32::Of(mixed), ReferenceAdler32(mixed)) << size;
    }
}

TEST(Adler32, UpdateContinuesARunningChecksum) {
    const std::string bytes = test::PatternBytes(20'000, 5);
    std::uint32_t running = Adler32::kInitial;
    for (std::size_t offset = 0; offset < bytes.size(); offset += 333) {
        running = Adler32::Update(running, std::string_view(bytes).substr(offset, 333));
    }
    EXPECT_EQ(running, Adler32::Of(bytes));
}

}  // namespace
}  // namespace slg::platform
