// Every file of every fuzz corpus (fuzz/corpus/<parser>/) through its parser as a plain test: the
// inputs that once crashed a parser stay fixed, and the seeds keep each parser's documented errors
// the only way out.
#include "support/FuzzParsers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace slg::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CorpusReplay, EveryCorpusFileGoesThroughItsParser) {
    const fs::path corpora = fs::path(SLG_TEST_SOURCE_DIR) / "fuzz" / "corpus";
    for (const auto& entry : FuzzParsers::All()) {
        const fs::path folder = corpora / entry.name;
        ASSERT_TRUE(fs::is_directory(folder)) << "no corpus for " << entry.name;
        std::size_t files = 0;
        for (const auto& file : fs::directory_iterator(folder)) {
            if (!file.is_regular_file()) continue;
            SCOPED_TRACE(file.path().string());
            ++files;
            EXPECT_NO_THROW(entry.run(ReadBytes(file.path())));
        }
        EXPECT_GT(files, 0u) << entry.name;
    }
}

TEST(CorpusReplay, EveryCorpusFolderHasAParser) {
    const fs::path corpora = fs::path(SLG_TEST_SOURCE_DIR) / "fuzz" / "corpus";
    for (const auto& folder : fs::directory_iterator(corpora)) {
        EXPECT_NO_THROW(FuzzParsers::Named(folder.path().filename().string())) << folder.path();
    }
}

}  // namespace
}  // namespace slg::testing
