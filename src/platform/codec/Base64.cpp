// Base64: OpenSSL's block coder, with the strict validation and padding arithmetic it leaves to us.
#include "platform/codec/Base64.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace slg::platform {

namespace {

// Converts between bytes and Base64 text, with OpenSSL doing the block coding. CheckedPadding is
// the gatekeeper for both TryDecode and IsValid, and its padding count also tells TryDecode how
// many bytes to drop. Decode only turns a missing result into an exception.
bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Number of trailing "=" when the text is well formed, or -1.
int CheckedPadding(std::string_view text) {
    // Empty text passes with padding 0.
    if (text.size() % 4 != 0) return -1;
    std::size_t padding = 0;
    while (padding < text.size() && padding < 3 && text[text.size() - 1 - padding] == '=') ++padding;
    // Counting stops at three, enough to reject "A===" and "====".
    if (padding > 2) return -1;
    // Covers everything before the padding, so an '=' in the middle fails here.
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        if (!IsAlphabet(text[i])) return -1;
    }
    return static_cast<int>(padding);
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    // Four characters per started group of three, plus one for the NUL that EVP_EncodeBlock
    // appends: 5 bytes need 8 + 1. The resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<std::string> Base64::TryDecode(std::string_view text) {
    const int padding = CheckedPadding(text);
    if (padding < 0) return std::nullopt;
    if (text.empty()) return std::string();
    // "TWE=" gets 3 bytes of room; three are written and one padding position is dropped, leaving
    // "Ma".
    std::string out(3 * (text.size() / 4), '\0');
    const int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding positions as decoded zero bytes; drop them.
    out.resize(static_cast<std::size_t>(written) - static_cast<std::size_t>(padding));
    return out;
}

std::string Base64::Decode(std::string_view text) {
    auto decoded = TryDecode(text);
    if (!decoded) throw std::invalid_argument("invalid Base64 text");
    return std::move(*decoded);
}

bool Base64::IsValid(std::string_view text) {
    return CheckedPadding(text) >= 0;
}

}  // namespace slg::platform
