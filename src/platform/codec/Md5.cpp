// Md5: OpenSSL EVP digest behind a small incremental interface.
#include "platform/codec/Md5.h"

#include <openssl/evp.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace slg::platform {

// Computes MD5 digests incrementally over an OpenSSL context that the object owns. The static
// helpers run the same sequence: construct, Update any number of times, Finish once. After Finish,
// finished_ blocks further use of the object.
struct Md5::Context {
    EVP_MD_CTX* ctx = nullptr;
};

Md5::Md5() : context_(std::make_unique<Context>()) {
    context_->ctx = EVP_MD_CTX_new();
    if (context_->ctx == nullptr || EVP_DigestInit_ex(context_->ctx, EVP_md5(), nullptr) != 1) {
        // The destructor does not run when a constructor throws, so the context is freed by hand;
        // freeing null does nothing.
        EVP_MD_CTX_free(context_->ctx);
        throw std::runtime_error("MD5 digest is not available");
    }
}

Md5::~Md5() {
    EVP_MD_CTX_free(context_->ctx);
}

void Md5::Update(std::string_view bytes) {
    if (finished_) throw std::logic_error("Md5::Update after Finish");
    if (bytes.empty()) return;
    if (EVP_DigestUpdate(context_->ctx, bytes.data(), bytes.size()) != 1) {
        throw std::runtime_error("MD5 update failed");
    }
}

Md5::Digest Md5::Finish() {
    if (finished_) throw std::logic_error("Md5::Finish called twice");
    // Set before the final call, so even a failed attempt cannot be repeated on a used-up context.
    finished_ = true;
    Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->ctx, digest.data(), &length) != 1 || length != digest.size()) {
        throw std::runtime_error("MD5 final failed");
    }
    return digest;
}

Md5::Digest Md5::Of(std::string_view bytes) {
    Md5 md5;
    md5.Update(bytes);
    return md5.Finish();
}

std::string Md5::HexOf(std::string_view bytes) {
    return ToHex(Of(bytes));
}

std::string Md5::HexOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open file for MD5: " + path.string());
    // 64 KiB pieces: large enough to keep the syscall count low, small enough to never matter.
    constexpr std::size_t kPieceSize = 64 * 1024;
    std::vector<char> piece(kPieceSize);
    Md5 md5;
    // The last read usually comes up short and sets the fail state, so its bytes are taken through
    // gcount before the loop tests the stream again. A 150 KiB file arrives as 64, 64 and 22 KiB;
    // an empty one adds nothing and gives the digest of no bytes.
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = in.gcount();
        if (got > 0) md5.Update(std::string_view(piece.data(), static_cast<std::size_t>(got)));
    }
    // Reaching the end sets only eof and fail; bad means a real read error, where a digest would
    // cover just part of the file.
    if (in.bad()) throw std::runtime_error("cannot read file for MD5: " + path.string());
    return ToHex(md5.Finish());
}

std::string Md5::ToHex(const Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (std::uint8_t byte : digest) {
        // High half first: 0x0A becomes "0a", so each byte always takes two digits.
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

}  // namespace slg::platform
