// ScratchFolder: unique folder under the system temporary folder.
#include "support/ScratchFolder.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

#include <unistd.h>

namespace slg::test {

// Makes a uniquely named folder under the system's temporary one, writes and reads files below it,
// and removes the tree on destruction. The process id separates parallel test processes, and the
// atomic counter separates folders made within one process.
ScratchFolder::ScratchFolder() {
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    const auto name = "slg-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                      std::to_string(entropy());
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::Write(const std::filesystem::path& relative,
                                           std::string_view bytes) const {
    const auto full = path_ / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open sets the stream's state too, so this one check covers both it and a failed
    // write.
    if (!out) throw std::runtime_error("cannot write " + full.string());
    return full;
}

std::string ScratchFolder::Read(const std::filesystem::path& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + (path_ / relative).string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PatternBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    // The standard fixes mt19937's sequence, so a seed yields the same bytes everywhere.
    for (auto& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

}  // namespace slg::test
