// HttpEnvelope: dt text, key derivation, envelope layout and round trips, failures and the XOR scramble.
#include "startup/HttpEnvelope.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace slg {
namespace {

// Checks the envelope from its parts up to the whole: the dt text, the key derived from dt and
// salt, the cipher text, and the JSON that Encode writes and Parse opens again. Fixed dt values
// and results computed elsewhere pin the format, so a change made alike in Encode and Parse still
// fails here. The last tests cover salt validation, NUL trimming and the separate XOR scramble.
constexpr std::string_view kSalt = HttpEnvelope::kDefaultKeySalt;

TEST(HttpEnvelope, DtIsSeventeenDigitsOfLocalWallTime) {
    EXPECT_EQ(HttpEnvelope::FormatDt(0), "19700101000000000");
    EXPECT_EQ(HttpEnvelope::FormatDt(1'700'000'000'123), "20231114221320123");
    EXPECT_EQ(HttpEnvelope::FormatDt(1'700'000'000'005), "20231114221320005");
    // One millisecond before the epoch must round down to the previous second with 999 left over,
    // not towards zero.
    EXPECT_EQ(HttpEnvelope::FormatDt(-1), "19691231235959999");
}

TEST(HttpEnvelope, KeyIsFirstSixteenHexDigitsOfMd5OfDtAndSalt) {
    // md5("20240102030405678" + salt) = ec38dcc3d55c6c0cada8a1b3ec80550b, computed outside this code.
    const auto key = HttpEnvelope::KeyFor("20240102030405678", kSalt);
    // The key bytes are the hex characters themselves, 16 of them for AES-128, and not the 8 bytes
    // they would decode to.
    EXPECT_EQ(std::string(key.begin(), key.end()), "ec38dcc3d55c6c0c");
}

TEST(HttpEnvelope, EncryptMatchesIndependentCipherRun) {
    // openssl enc -aes-128-ecb -nopad over the zero-padded text, Base64 encoded.
    const auto key = HttpEnvelope::KeyFor("20240102030405678", kSalt);
    // The 23 payload bytes are padded to 32, two cipher blocks, which Base64 turns into 44
    // characters.
    EXPECT_EQ(HttpEnvelope::Encrypt("&appv=1000&binv=0000000", key),
              "VhZqgy+dZxe7hp+z/bW3OQJOOmZkAAplSEtZ0rqAXMs=");
}

TEST(HttpEnvelope, EncodeWritesDtThenDataWithoutWhiteSpace) {
    const std::string envelope = HttpEnvelope::Encode("&appv=1000&binv=0000000", "20240102030405678", kSalt);
    EXPECT_EQ(envelope,
              R"({"dt":"20240102030405678","data":"VhZqgy+dZxe7hp+z/bW3OQJOOmZkAAplSEtZ0rqAXMs="})");
}

TEST(HttpEnvelope, ParseRoundTripKeepsZeroPadding) {
    // 17 bytes is one more than a block, so 15 zero bytes fill the second one. Parse hands them
    // back, and callers that want the bare text apply TrimNul.
    const std::string payload(17, 'p');
    const std::string decrypted =
        HttpEnvelope::Parse(HttpEnvelope::Encode(payload, "20240102030405678", kSalt), kSalt);
    ASSERT_EQ(decrypted.size(), 32u);
    EXPECT_EQ(decrypted, payload + std::string(15, '\0'));
    EXPECT_EQ(HttpEnvelope::TrimNul(decrypted), payload);
}

TEST(HttpEnvelope, DifferentDtGivesDifferentDataForTheSamePayload) {
    const std::string a = HttpEnvelope::Encode("same payload", "20240102030405678", kSalt);
    const std::string b = HttpEnvelope::Encode("same payload", "20240102030405679", kSalt);
    rapidjson::Document da, db;
    da.Parse(a.c_str());
    db.Parse(b.c_str());
    EXPECT_STRNE(da["data"].GetString(), db["data"].GetString());
}

TEST(HttpEnvelope, WrongSaltDoesNotRecoverThePayload) {
    // The payload is exactly one 16-byte block, so the right salt would return it without padding
    // and the comparison below is meaningful. A wrong salt yields other bytes, not an exception.
    const std::string envelope = HttpEnvelope::Encode("secret text 1234", "20240102030405678", kSalt);
    EXPECT_NE(HttpEnvelope::Parse(envelope, "00000000000000000000000000000000"), "secret text 1234");
}

TEST(HttpEnvelope, MissingMembersDecryptNothingOrWithEmptyDtKey) {
    EXPECT_EQ(HttpEnvelope::Parse("{}", kSalt), "");
    // The envelope built from this carries no dt, so Parse must derive the key from an empty dt
    // and the salt.
    const std::string data = HttpEnvelope::Encrypt("hello", HttpEnvelope::KeyFor("", kSalt));
    EXPECT_EQ(HttpEnvelope::TrimNul(HttpEnvelope::Parse(R"({"data":")" + data + "\"}", kSalt)), "hello");
}

TEST(HttpEnvelope, BadEnvelopesThrow) {
    const char* bad[] = {
        "not json", "[1,2]",
        R"({"dt":"20240102030405678","data":"@@@@"})",      // not Base64
        R"({"dt":"20240102030405678","data":"aGVsbG8="})",  // 5 bytes, not whole blocks
    };
    for (const char* envelope : bad) {
        EXPECT_THROW(HttpEnvelope::Parse(envelope, kSalt), std::invalid_argument) << envelope;
    }
}

TEST(HttpEnvelope, SaltValidation) {
    EXPECT_TRUE(HttpEnvelope::IsValidKeySalt(kSalt));
    EXPECT_FALSE(HttpEnvelope::IsValidKeySalt("D805F6B817A555B7FFDB1C21324699ED"));  // upper case
    EXPECT_FALSE(HttpEnvelope::IsValidKeySalt("d805f6b817a555b7ffdb1c21324699e"));   // 31 characters
    EXPECT_FALSE(HttpEnvelope::IsValidKeySalt("g805f6b817a555b7ffdb1c21324699ed"));
}

TEST(HttpEnvelope, TrimNulOnlyTouchesTheEnds) {
    // The explicit length is needed because the literal would otherwise end at its first NUL. The
    // NUL between a and b must stay.
    EXPECT_EQ(HttpEnvelope::TrimNul(std::string("\0\0a\0b\0\0", 7)), std::string("a\0b", 3));
    EXPECT_EQ(HttpEnvelope::TrimNul(std::string(5, '\0')), "");
}

TEST(HttpEnvelope, ScrambleXorsWithLowEightBitsOfTheIndex) {
    // XOR with zero leaves the mask itself visible: byte i reads as i modulo 256, so index 256
    // starts again at 0.
    const std::string zeros(600, '\0');
    const std::string scrambled = HttpEnvelope::Scramble(zeros);
    EXPECT_EQ(static_cast<unsigned char>(scrambled[1]), 1u);
    EXPECT_EQ(static_cast<unsigned char>(scrambled[255]), 255u);
    EXPECT_EQ(static_cast<unsigned char>(scrambled[256]), 0u);  // the 257th byte
    EXPECT_EQ(static_cast<unsigned char>(scrambled[257]), 1u);  // the 258th byte
    const std::string text = "any envelope {\"dt\":\"1\"}";
    // XOR with the same mask twice cancels out, so one function both scrambles and restores.
    EXPECT_EQ(HttpEnvelope::Scramble(HttpEnvelope::Scramble(text)), text);
}

}  // namespace
}  // namespace slg
