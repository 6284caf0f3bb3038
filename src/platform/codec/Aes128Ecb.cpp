// Aes128Ecb: OpenSSL EVP with its own padding switched off; the zero padding is ours.
#include "platform/codec/Aes128Ecb.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace slg::platform {

namespace {

// Encrypts and decrypts whole 16-byte blocks through OpenSSL's EVP interface. Encrypt zero-pads
// its input and Decrypt checks the length, so RunBlocks sees only complete blocks from either. The
// deleter frees the context on every exit, including the throws.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Runs whole blocks through the cipher; `input` is already a multiple of the block size.
std::string RunBlocks(std::string_view input, const Aes128Ecb::Key& key, bool encrypt) {
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1) {
        throw std::runtime_error("AES-128-ECB is not available");
    }
    // EVP pads by default: it would add a full block to aligned input when encrypting, and check
    // and strip padding when decrypting.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // The spare block covers the room EVP may ask for beyond the input length; the resize below
    // cuts it off.
    std::string output(input.size() + Aes128Ecb::kBlockSize, '\0');
    int written = 0;
    int finalWritten = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    if (EVP_CipherUpdate(ctx.get(), out, &written, in, static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out + written, &finalWritten) != 1) {
        throw std::runtime_error("AES-128-ECB failed");
    }
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

}  // namespace

std::string Aes128Ecb::Encrypt(std::string_view plain, const Key& key) {
    std::string padded(plain);
    const std::size_t remainder = padded.size() % kBlockSize;
    // 20 bytes leave remainder 4, so 12 zeros make 32. Empty input stays empty.
    if (remainder != 0) padded.append(kBlockSize - remainder, '\0');
    return RunBlocks(padded, key, true);
}

std::string Aes128Ecb::Decrypt(std::string_view cipher, const Key& key) {
    if (cipher.size() % kBlockSize != 0) {
        throw std::invalid_argument("AES cipher text length " + std::to_string(cipher.size()) +
                                    " is not a multiple of 16");
    }
    return RunBlocks(cipher, key, false);
}

Aes128Ecb::Key Aes128Ecb::KeyFromBytes(std::string_view bytes) {
    // Must precede the loop, which reads 16 bytes unchecked.
    if (bytes.size() < 16) throw std::invalid_argument("AES-128 key needs 16 bytes");
    Key key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(bytes[i]);
    return key;
}

}  // namespace slg::platform
