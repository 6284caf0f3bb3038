// TempDir: unique folder under the system temp directory.
#include "support/TempDir.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace slg::test {

// Creates a randomly named folder, writes files below it and deletes the tree on destruction.
// create_directory returns false for a folder that already exists, so a name collision leads to
// another attempt, up to 100, and not to sharing.
TempDir::TempDir() {
    std::random_device device;
    std::mt19937_64 random(device());
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("slg-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    // With an error_code, a failed removal cannot throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& content) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line ends as given.
    std::ofstream out(file, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

}  // namespace slg::test
