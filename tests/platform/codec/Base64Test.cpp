// Base64: RFC 4648 vectors, binary round trips and strict rejection of malformed text.
#include "platform/codec/Base64.h"

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"

namespace slg::platform {
namespace {

struct Base64Vector {
    const char* bytes;
    const char* text;
};

// RFC 4648, section 10.
constexpr Base64Vector kRfc4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, MatchesRfc4648Vectors) {
    for (const auto& v : kRfc4648) {
        EXPECT_EQ(Base64::Encode(v.bytes), v.text);
        auto decoded = Base64::TryDecode(v.text);
        ASSERT_TRUE(decoded.has_value()) << v.text;
        EXPECT_EQ(*decoded, v.bytes) << v.text;  // padding must not leave trailing zero bytes
    }
}

TEST(Base64, BinaryRoundTripKeepsEveryByte) {
    for (std::size_t size = 0; size < 70; ++size) {
        const std::string bytes = test::PatternBytes(size, static_cast<unsigned>(size + 3));
        EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes) << size;
    }
    const std::string high("\xff\xfe\xfd\x00\x3e\x3f", 6);
    EXPECT_EQ(Base64::Encode(high), "//79AD4/");
}

TEST(Base64, MalformedTextIsInvalid) {
    const char* invalid[] = {
        "Zg",        // missing padding
        "Zg=",       // length not a multiple of 4
        "Z===",      // three padding characters
        "Zg==Zg==",  // padding in the middle
        "Zm9v\n",    // white space
        " Zm9v",     // leading blank
        "Zm9-",      // URL-safe alphabet is not the standard one
        "Zm9_",
        "Zm=v",  // padding followed by data
        "====",
    };
    for (const char* text : invalid) {
        EXPECT_FALSE(Base64::TryDecode(text).has_value()) << '"' << text << '"';
        EXPECT_FALSE(Base64::IsValid(text)) << '"' << text << '"';
        EXPECT_THROW(Base64::Decode(text), std::invalid_argument) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace slg::platform
