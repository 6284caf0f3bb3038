// ScratchFolder: a fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace slg::test {

class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes a file below the folder, creating its parent folders; returns its full path.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view bytes) const;
    std::string Read(const std::filesystem::path& relative) const;

  private:
    std::filesystem::path path_;
};

// Deterministic pseudo-random bytes, so a test file's content is known without storing it.
std::string PatternBytes(std::size_t size, unsigned seed = 1);

}  // namespace slg::test
