// ResourceFiles: maps a request path to a file below the resource root (the platform sub-folders
// "Android/", "IOS/", "StandaloneWindows/" and whatever else the root holds), never outside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace slg::devserver {

struct ResolvedFile {
    enum class Kind { Found, Forbidden, NotFound };
    Kind kind = Kind::NotFound;
    std::filesystem::path path;
    std::uint64_t size = 0;
};

class ResourceFiles {
  public:
    explicit ResourceFiles(std::filesystem::path root);

    // Forbidden: a folder, a hidden name (leading "."), "." or ".." segments, bad percent escapes,
    // a back-slash or NUL, anything that resolves outside the root (symbolic links included), and
    // files that cannot be opened. NotFound: nothing there.
    ResolvedFile Resolve(std::string_view urlPath) const;

    static std::string ContentTypeFor(const std::filesystem::path& path);

    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;
};

}  // namespace slg::devserver
