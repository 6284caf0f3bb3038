// TempDir: a fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace slg::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Writes a file (parent folders made as needed) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& content) const;

  private:
    std::filesystem::path path_;
};

}  // namespace slg::test
