// GUtils: markers, URL coding, Base64 in named encodings and the UTC time stamps.
#include "startup/GUtils.h"

#include <gtest/gtest.h>

#include "support/StartupWorld.h"

namespace slg {
namespace {

struct MidCase {
    const char* src;
    const char* left;
    const char* right;
    const char* expected;
};

TEST(GUtils, GetMidStrTakesTheTextBetweenTheFirstMarkers) {
    const MidCase cases[] = {
        {"a<b>c", "<", ">", "b"},   {"a<b>c", "[", ">", ""},  // left marker absent
        {"a<b>c", "<", "", "b>c"},   // empty right marker: everything after the left one
        {"a<b>c", "", ">", "a<b"},   // empty left marker: from the start
        {"a<b>c", "<", "]", ""},     // right marker absent
        {"", "<", ">", ""},          // empty source
        {"x>y<z>w", "<", ">", "z"},  // the right marker is searched after the left one
        {"<<>>", "<", ">", "<"},    {"key=val;key=other;", "key=", ";", "val"},
        {"<>", "<", ">", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GUtils::GetMidStr(c.src, c.left, c.right), c.expected)
            << c.src << " " << c.left << " " << c.right;
    }
}

struct CodingCase {
    std::string plain;
    std::string encoded;
};

TEST(GUtils, UrlEncodeKeepsTheSafeSetAndPercentEncodesEveryOtherByte) {
    const CodingCase cases[] = {
        {"AZaz09*-._", "AZaz09*-._"},
        {"a b", "a%20b"},
        {"~", "%7E"},
        {"a+b=c&d/e?", "a%2Bb%3Dc%26d%2Fe%3F"},
        {"%", "%25"},
        {"\xC3\xA9", "%C3%A9"},         // é as its two UTF-8 bytes
        {"\xE4\xB8\xAD", "%E4%B8%AD"},  // 中
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GUtils::UrlEncode(c.plain), c.encoded) << c.plain;
}

TEST(GUtils, UrlDecodeTurnsHexPairsIntoBytesAndLeavesBrokenEscapes) {
    const CodingCase cases[] = {
        {"A", "%41"},
        {"%4", "%4"},  // one digit before the end stays as it is
        {"%", "%"},
        {"%zz1", "%zz1"},
        {"a b", "a+b"},
        {"a b", "a%20b"},
        {"\xC3\xA9"
         "A",
         "\xC3\xA9%41"},  // a multi-byte character before an escape
        {"\xE4\xB8\xAD", "%E4%B8%AD"},
        {"100%", "100%25"},
        {"%41", "%2541"},  // decoded once only
        {"\xEF\xBF\xBD"
         "A",
         "%FF%41"},  // a lone byte that is no UTF-8 reads as U+FFFD
    };
    for (const auto& c : cases) EXPECT_EQ(GUtils::UrlDecode(c.encoded), c.plain) << c.encoded;
}

TEST(GUtils, UrlEncodeAndDecodeRoundTripAnyUtf8Text) {
    const std::string text = "name=玩家 1&level=3/4?*~";
    EXPECT_EQ(GUtils::UrlDecode(GUtils::UrlEncode(text)), text);
}

TEST(GUtils, Base64InNamedEncodings) {
    EXPECT_EQ(GUtils::EncodeBase64("abc"), "YWJj");
    EXPECT_EQ(GUtils::EncodeBase64("\xE4\xB8\xAD", "utf-8"), "5Lit");
    EXPECT_EQ(GUtils::EncodeBase64("\xE4\xB8\xAD", "GBK"), "1tA=");  // 中 in GBK is D6 D0
    EXPECT_EQ(GUtils::EncodeBase64("abc", "no-such-encoding"), "");
    EXPECT_EQ(GUtils::EncodeBase64("\xE4\xB8\xAD", "ascii"), "");  // not representable

    EXPECT_EQ(GUtils::DecodeBase64("YWJj"), "abc");
    EXPECT_EQ(GUtils::DecodeBase64("1tA=", "gbk"), "\xE4\xB8\xAD");
    EXPECT_EQ(GUtils::DecodeBase64("not base64!"), "");
    EXPECT_EQ(GUtils::DecodeBase64("YWJj", "no-such-encoding"), "");

    EXPECT_EQ(GUtils::EncodeBase64Arr(std::string("\x00\xFF", 2)), "AP8=");
    EXPECT_EQ(GUtils::DecodeBase64Arr("AP8="), std::string("\x00\xFF", 2));
    EXPECT_FALSE(GUtils::DecodeBase64Arr("AP8").has_value());
}

TEST(GUtils, Md5StrIsLowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(GUtils::Md5Str(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(GUtils::Md5Str("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(GUtils, TimeStampsAreUtcWhateverTheLocalOffset) {
    test::StartupWorld world;
    // 2023-11-14 22:13:20.123 UTC, on a device two hours ahead of UTC.
    world.Clock().SetUtcMillis(1'700'000'000'123);
    world.Clock().SetUtcOffsetMillis(2 * 3600 * 1000);
    EXPECT_EQ(GUtils::GetDtStr(), "20231114221320123");
    EXPECT_EQ(GUtils::GetDtStr2(), "2023-11-14 22:13:20.123");
    EXPECT_EQ(GUtils::GetTimeStamp(), 1'700'000'000'123u);
    world.Clock().Advance(0.0075);  // rounds to the nearest millisecond
    EXPECT_EQ(GUtils::GetTimeStamp(), 1'700'000'000'131u);
}

}  // namespace
}  // namespace slg
