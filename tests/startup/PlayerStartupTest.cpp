// The built slg-player on the desktop platform runs the packaged start scene of the demo against the
// local services and reaches the hand-over to the hot update, with its tracking points and log lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LoopbackServices.h"
#include "support/ScratchFolder.h"

namespace slg {
namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome RunPlayer(const std::string& arguments, const test::ScratchFolder& folder) {
    const std::string binary = std::string(SLG_TEST_BINARY_DIR) + "/apps/player/slg-player";
    const std::string log = (folder.Path() / "output.txt").string();
    const std::string command = "'" + binary + "' " + arguments + " > '" + log + "' 2>&1";
    const int raw = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

TEST(PlayerStartup, DemoStartsAgainstTheLocalServicesAndHandsOverToTheHotUpdate) {
    const std::filesystem::path demo = std::filesystem::path(SLG_TEST_BINARY_DIR) / "demo";
    test::LoopbackServices services(demo / "server");
    test::ScratchFolder folder;
    const std::string base = services.BaseUrl();
    folder.Write("settings.toml", "[player]\ndata = \"" + (folder.Path() / "data").string() +
                                      "\"\npackaged = \"" + (demo / "packaged").string() +
                                      "\"\n[startup]\nproduction_primary = \"" + base +
                                      "\"\nproduction_backup = \"" + base + "\"\n");

    const Outcome outcome = RunPlayer(
        "--settings '" + (folder.Path() / "settings.toml").string() + "' --seconds 2 --fps 60", folder);
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    const std::string& log = outcome.output;
    const char* expected[] = {
        R"({"cmd":"upload","tag":"TP_launch","msg":""})",
        "Current SDK Channel ==== Google",
        "ConstData.Para, GetUpdateUrl, idx=",
        "发现新版本1.0.0.2",
    };
    for (const char* line : expected) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_NE(log.find(R"("tag":"TP_ifcheckHotResp","msg":"SUC)" + base + "/g/slg/chk.jsp\"}"),
              std::string::npos)
        << log;

    EXPECT_EQ(services.Paths("/g/slg/chk.jsp").size(), 1u);
    // The hot update asked the answer's resource server for its version; the demo serves a newer one
    // than it packages, so the manifest follows.
    EXPECT_EQ(services.Paths("/StandaloneWindows/version.txt").size(), 1u);
    EXPECT_EQ(services.Paths("/StandaloneWindows/md5List.txt").size(), 1u);
    const auto records = services.Requests().ForPath("/g/slg/chk.jsp");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].decoded.find("&cslang="), std::string::npos);
}

}  // namespace
}  // namespace slg
