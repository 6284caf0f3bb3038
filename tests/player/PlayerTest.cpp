// The built slg-player binary: runs a number of frames and exits 0; bad options and load failures
// exit non-zero with a message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {
// Drives the built slg-player as a child process and judges it by exit status and printed text.
// One test walks a table of option sets, one checks the default packaged folder, and the last runs
// two players on one data folder, watching the lock file to learn when the first has started and
// when it has ended. RunPlayer blocks until its player exits, so that last test starts its first
// player with system() directly.
struct Outcome {
    int status;
    std::string output;
};

Outcome RunPlayer(const std::string& arguments, const slg::test::TempDir& dir) {
    std::string binary = std::string(SLG_TEST_BINARY_DIR) + "/apps/player/slg-player";
    std::string log = (dir.path() / "output.txt").string();
    // Stdout and stderr share one log, so a fragment is found whichever stream the player wrote it
    // to.
    std::string command = "'" + binary + "' " + arguments + " > '" + log + "' 2>&1";
    int raw = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}
}  // namespace

TEST(Player, RunsFramesAndReportsFailures) {
    slg::test::TempDir dir;
    std::string data = "--data '" + (dir.path() / "data").string() + "'";
    // One folder without a start scene, one whose scene has a number where a name string belongs,
    // and a settings file that does not parse; each feeds a row below that must exit 1.
    dir.Write("empty/readme.txt", "no scenes here");
    dir.Write("broken/Scenes/StartScene.scene", "{\"objects\": [{\"name\": 1}]}");
    dir.Write("bad.toml", "this is not = = toml");
    struct Case {
        std::string arguments;
        int status;
        const char* fragment;
    };
    // Status 0 is a normal end, 2 a refused command line, 1 a failure to load what the options
    // point to.
    const Case cases[] = {
        {"--frames 5 --fps 0 " + data, 0, "stopped after 5 frames"},
        {"--frames 2 --fps 0 --platform android " + data, 0, "platform android"},
        {"--seconds 0.05 --fps 100 " + data, 0, "stopped after"},
        {"--help", 0, "--packaged"},
        {"--no-such-option", 2, "--no-such-option"},
        {"--platform windows " + data, 2, "windows"},
        {"--frames -1 " + data, 2, "frames"},
        {"--frames 1 --packaged '" + (dir.path() / "empty").string() + "' " + data, 1, "StartScene"},
        {"--frames 1 --packaged '" + (dir.path() / "broken").string() + "' " + data, 1, "expected a string"},
        {"--frames 1 --packaged '" + (dir.path() / "absent").string() + "' " + data, 1, "does not exist"},
        {"--frames 1 --settings '" + (dir.path() / "bad.toml").string() + "' " + data, 1, "bad.toml"},
        {"--frames 1 --settings '" + (dir.path() / "nofile.toml").string() + "' " + data, 1, "not found"},
    };
    for (const auto& c : cases) {
        Outcome outcome = RunPlayer(c.arguments, dir);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.fragment), std::string::npos) << c.arguments << "\n"
                                                                      << outcome.output;
    }
    // The test itself never creates this folder, so it can only come from the runs above.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data")) << "the data folder is made";
}

TEST(Player, WithoutPackagedOptionItPlaysThePackedDemoOfTheBuild) {
    slg::test::TempDir dir;
    const Outcome outcome =
        RunPlayer("--frames 2 --fps 0 --data '" + (dir.path() / "data").string() + "'", dir);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("packaged " + std::string(SLG_TEST_BINARY_DIR) + "/demo/packaged"),
              std::string::npos)
        << outcome.output;
}

TEST(Player, ASecondPlayerOnTheSameDataFolderIsRefused) {
    slg::test::TempDir dir;
    const std::string data = (dir.path() / "data").string();
    const std::string binary = std::string(SLG_TEST_BINARY_DIR) + "/apps/player/slg-player";
    // The first player runs for a while in the background.
    ASSERT_EQ(std::system(
                  ("'" + binary + "' --seconds 3 --fps 30 --data '" + data + "' > /dev/null 2>&1 &").c_str()),
              0);
    const std::string lockFile = data + "/.slg-player.lock";
    bool held = false;
    // The `&` makes system() return at once, before the player need have the lock, so poll: 200
    // tries 10 ms apart, about 2 s, within the first player's 3 s run.
    for (int i = 0; i < 200 && !held; ++i) {
        // Without O_CREAT the probe never makes the file itself; until it exists, open fails and
        // `held` stays false.
        const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // Non-zero means the lock could not be taken, as when the player has it. If the probe
            // does get it, the close below gives it up again.
            held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
        }
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(held) << "the first player took the lock";
    const Outcome second = RunPlayer("--frames 2 --fps 0 --data '" + data + "'", dir);
    EXPECT_EQ(second.status, 4) << second.output;
    EXPECT_NE(second.output.find("is in use by another player"), std::string::npos) << second.output;

    // Once the first one has ended, the folder is free again.
    for (int i = 0; i < 600 && held; ++i) {
        const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        // A failed open counts as still held, so only a lock actually obtained ends the wait,
        // which lasts about 6 s at most.
        held = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        // Closing also drops the lock just obtained, which the next player needs.
        if (fd >= 0) ::close(fd);
        if (held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // If the wait ran out with the folder still locked, this run would exit 4 and fail the test
    // here.
    EXPECT_EQ(RunPlayer("--frames 2 --fps 0 --data '" + data + "'", dir).status, 0);
}
