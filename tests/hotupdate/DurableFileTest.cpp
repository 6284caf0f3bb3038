// Crash-safe writes: exact bytes, no leftovers, failures that leave the old file, and a killed writer.
#include "UpdateFolderFixture.h"

#include "hotupdate/DurableFile.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <system_error>
#include <thread>

namespace slg::testing {
namespace {

using DurableFileTest = UpdateFolderFixture;

TEST_F(DurableFileTest, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string path = (persistent_ / "temp/version.txt").string();
    DurableFile::WriteText(path, "1.0.0.1", true);
    EXPECT_EQ(Read("temp/version.txt"),
              "\xEF\xBB\xBF"
              "1.0.0.1");
    EXPECT_EQ(DurableFile::ReadText(path), "1.0.0.1");
    EXPECT_EQ(DurableFile::ReadAll(path),
              "\xEF\xBB\xBF"
              "1.0.0.1");
    DurableFile::WriteText(path, "9", false);
    EXPECT_EQ(Read("temp/version.txt"), "9");
    EXPECT_EQ(Entries("temp"), std::vector<std::string>{"version.txt"});
    EXPECT_EQ(DurableFile::ReadAll((persistent_ / "temp/none").string()), std::nullopt);
    EXPECT_EQ(DurableFile::ReadAll((persistent_ / "temp").string()), std::nullopt);  // a folder is no file
}

TEST_F(DurableFileTest, AFailedWriteLeavesTheTargetAsItWas) {
    EXPECT_THROW(DurableFile::Write((persistent_ / "missing/x").string(), "x"), std::system_error);
    // A folder in the target's place: the rename fails after the bytes were written aside.
    Write("temp/target/inner", "in the way");
    EXPECT_THROW(DurableFile::Write((persistent_ / "temp/target").string(), "new"), std::system_error);
    EXPECT_EQ(Entries("temp"), std::vector<std::string>{"target"});
    EXPECT_EQ(Read("temp/target/inner"), "in the way");
}

// A child rewrites one file again and again, alternating two contents of different sizes, and is
// killed at varying moments. Whatever the moment, the file holds one content whole.
TEST_F(DurableFileTest, AWriterKilledAtAnyMomentLeavesOneWholeVersion) {
    const std::string path = (persistent_ / "update/md5List.txt").string();
    const std::string first(256 * 1024, 'a');
    const std::string second(384 * 1024, 'b');
    DurableFile::Write(path, first);
    std::mt19937 random(20240601);  // fixed seed: the same kill moments on every run
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    for (int round = 0; round < 12; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                try {
                    DurableFile::Write(path, i % 2 == 0 ? second : first);
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own in round " << round;
        auto content = DurableFile::ReadAll(path);
        ASSERT_TRUE(content.has_value());
        EXPECT_TRUE(*content == first || *content == second)
            << "torn file of " << content->size() << " bytes";
    }
}

}  // namespace
}  // namespace slg::testing
