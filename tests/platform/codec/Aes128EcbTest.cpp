// Aes128Ecb: FIPS-197 vectors and the zero padding kept on decryption.
#include "platform/codec/Aes128Ecb.h"

#include <gtest/gtest.h>

#include "CodecTestHex.h"

namespace slg::platform {
namespace {

// Checks AES-128 in ECB mode against published vectors and pins down its padding and the input it
// refuses. Hex keys pass through KeyFromHex to KeyFromBytes, and the same key then serves Encrypt
// and Decrypt. Plain text is filled up with zero bytes to whole 16-byte blocks, and decryption
// leaves them in place, so a caller who needs the real length has to keep it separately.
Aes128Ecb::Key KeyFromHex(std::string_view hex) {
    return Aes128Ecb::KeyFromBytes(test::FromHex(hex));
}

struct AesVector {
    const char* key;
    const char* plain;
    // Must be lower case, since it is compared as text with the output of ToHex.
    const char* cipher;
};

// FIPS-197 appendix B and appendix C.1 (one block each, so ECB and the padding do not interfere).
constexpr AesVector kFips197[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
};

TEST(Aes128Ecb, MatchesFips197Vectors) {
    for (const auto& v : kFips197) {
        const auto key = KeyFromHex(v.key);
        EXPECT_EQ(test::ToHex(Aes128Ecb::Encrypt(test::FromHex(v.plain), key)), v.cipher);
        EXPECT_EQ(test::ToHex(Aes128Ecb::Decrypt(test::FromHex(v.cipher), key)), v.plain);
    }
}

TEST(Aes128Ecb, ZeroPaddingToWholeBlocksIsKeptOnDecryption) {
    const auto key = KeyFromHex("000102030405060708090a0b0c0d0e0f");
    struct Case {
        std::size_t plainSize;
        std::size_t cipherSize;
    };
    // A size already on a block boundary gets no extra block: 16 stays 16 and 17 grows to 32,
    // while empty text gives empty cipher text.
    for (const Case c : {Case{0, 0}, Case{1, 16}, Case{15, 16}, Case{16, 16}, Case{17, 32}, Case{32, 32}}) {
        const std::string plain(c.plainSize, 'x');
        const std::string cipher = Aes128Ecb::Encrypt(plain, key);
        ASSERT_EQ(cipher.size(), c.cipherSize) << c.plainSize;
        const std::string decrypted = Aes128Ecb::Decrypt(cipher, key);
        EXPECT_EQ(decrypted.substr(0, plain.size()), plain);
        // For 17 bytes of text the tail is 32 - 17 = 15 NUL bytes.
        EXPECT_EQ(decrypted.substr(plain.size()), std::string(c.cipherSize - c.plainSize, '\0'))
            << c.plainSize;
    }
}

TEST(Aes128Ecb, EcbEncryptsEqualBlocksAlike) {
    const auto key = KeyFromHex("000102030405060708090a0b0c0d0e0f");
    // The 32 equal bytes form two equal blocks. A mode that mixed in the previous block or a
    // counter would encrypt them differently.
    const std::string cipher = Aes128Ecb::Encrypt(std::string(32, 'q'), key);
    EXPECT_EQ(cipher.substr(0, 16), cipher.substr(16, 16));
}

TEST(Aes128Ecb, CipherTextNotAMultipleOf16IsRejected) {
    const auto key = KeyFromHex("000102030405060708090a0b0c0d0e0f");
    for (std::size_t size : {1u, 15u, 17u, 31u}) {
        EXPECT_THROW(Aes128Ecb::Decrypt(std::string(size, 'a'), key), std::invalid_argument) << size;
    }
}

TEST(Aes128Ecb, ShortKeyIsRejected) {
    // The key is 15 characters, one short of the 16 that AES-128 needs.
    EXPECT_THROW(Aes128Ecb::KeyFromBytes("0123456789abcde"), std::invalid_argument);
}

}  // namespace
}  // namespace slg::platform
