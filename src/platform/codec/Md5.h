// Md5: MD5 digests as 32 lower-case hexadecimal digits, of bytes in memory or of a file read in pieces.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace slg::platform {

class Md5 {
  public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    // Incremental use: feed any number of pieces, then take the digest once.
    void Update(std::string_view bytes);
    Digest Finish();

    static Digest Of(std::string_view bytes);
    static std::string HexOf(std::string_view bytes);

    // Streams the file through the digest so a large bundle is never held whole in memory.
    // Throws std::runtime_error when the file cannot be opened or read.
    static std::string HexOfFile(const std::filesystem::path& path);

    static std::string ToHex(const Digest& digest);

  private:
    struct Context;
    std::unique_ptr<Context> context_;
    bool finished_ = false;
};

}  // namespace slg::platform
