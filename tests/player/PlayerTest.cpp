// The built slg-player binary: runs a number of frames and exits 0; bad options and load failures
// exit non-zero with a message.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {
struct Outcome {
    int status;
    std::string output;
};

Outcome RunPlayer(const std::string& arguments, const slg::test::TempDir& dir) {
    std::string binary = std::string(SLG_TEST_BINARY_DIR) + "/apps/player/slg-player";
    std::string log = (dir.path() / "output.txt").string();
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
    dir.Write("empty/readme.txt", "no scenes here");
    dir.Write("broken/Scenes/StartScene.scene", "{\"objects\": [{\"name\": 1}]}");
    dir.Write("bad.toml", "this is not = = toml");
    struct Case {
        std::string arguments;
        int status;
        const char* fragment;
    };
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
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data")) << "the data folder is made";
}
