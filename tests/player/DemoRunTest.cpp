// The first playable run, end to end: the built slg-player with --demo against its in-process local
// services. The first run passes, in order, the start-up answer, the update applied, Lua initialised,
// the socket open and a pong, and exits 0; a second run on the same data folder downloads nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

struct Outcome {
    int status;
    std::string output;
};

Outcome RunDemo(const slg::test::TempDir& dir, const std::string& name) {
    const std::string binary = std::string(SLG_TEST_BINARY_DIR) + "/apps/player/slg-player";
    const std::string log = (dir.path() / (name + ".txt")).string();
    // Long enough for the first heartbeat (six seconds after the socket opens) to be answered.
    const std::string command = "'" + binary + "' --demo --fps 60 --seconds 12 --data '" +
                                (dir.path() / "data").string() + "' > '" + log + "' 2>&1";
    const int raw = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

// The position of each fragment, each searched after the previous one; npos from the first one missing.
std::vector<std::size_t> InOrder(const std::string& text, const std::vector<std::string>& fragments) {
    std::vector<std::size_t> at;
    std::size_t from = 0;
    for (const auto& fragment : fragments) {
        const std::size_t found = from == std::string::npos ? std::string::npos : text.find(fragment, from);
        at.push_back(found);
        from = found == std::string::npos ? std::string::npos : found + fragment.size();
    }
    return at;
}

TEST(DemoRun, UpdatesLogsInAndHeartbeatsThenFindsTheUpdateApplied) {
    slg::test::TempDir dir;
    const Outcome first = RunDemo(dir, "first");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::vector<std::string> milestones = {
        "\"tag\":\"TP_ifcheckHotResp\",\"msg\":\"SUC",  // the start-up answer
        "复制临时文件到Update目录完成",                    // the update applied
        "Init Lua end ==============",                   // Lua initialised
        " WebSocket Open! ",                             // the socket open
        "[demo] logged in",                              // the login command's answer
        "[demo] pong, round trip ",                      // a heartbeat answered
    };
    const auto at = InOrder(first.output, milestones);
    for (std::size_t i = 0; i < milestones.size(); ++i) {
        EXPECT_NE(at[i], std::string::npos) << "missing or out of order: " << milestones[i] << "\n" << first.output;
    }
    EXPECT_NE(first.output.find("[demo] downloading ["), std::string::npos);
    EXPECT_NE(first.output.find("scripts 1.0.0.2"), std::string::npos) << "the updated scripts run";
    EXPECT_NE(first.output.find("slg-player demo summary"), std::string::npos);

    const Outcome second = RunDemo(dir, "second");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("Hotupdate 开始下载文件"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("[demo] downloading ["), std::string::npos);
    const auto again = InOrder(second.output, {"Init Lua end ==============", " WebSocket Open! ", "[demo] logged in"});
    for (const auto position : again) EXPECT_NE(position, std::string::npos) << second.output;
    EXPECT_NE(second.output.find("scripts 1.0.0.2"), std::string::npos);
}

}  // namespace
