// The first playable run, end to end: the built slg-player with --demo against its in-process local
// services. The first run passes, in order, the start-up answer, the update applied, Lua initialised,
// the socket open and a pong, and exits 0; a second run on the same data folder downloads nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClipDecoder.h"
#include "support/AssetFiles.h"
#include "support/TempDir.h"

namespace {

struct Outcome {
    int status;
    std::string output;
};

Outcome RunDemo(const slg::test::TempDir& dir, const std::string& name, const std::string& extra = "") {
    const std::string binary = std::string(SLG_TEST_BINARY_DIR) + "/apps/player/slg-player";
    const std::string log = (dir.path() / (name + ".txt")).string();
    // Long enough for the first heartbeat (six seconds after the socket opens) to be answered.
    const std::string command = "'" + binary + "' --demo --fps 60 --seconds 12 --data '" +
                                (dir.path() / "data").string() + "' " + extra + " > '" + log + "' 2>&1";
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

const std::vector<std::string> kGameMilestones = {
    "Init Lua end ==============",  // Lua initialised
    " WebSocket Open! ",            // the socket open
    "[demo] logged in",             // the login command's answer
    "[demo] pong, round trip ",     // a heartbeat answered
};

void ExpectInOrder(const std::string& output, const std::vector<std::string>& milestones) {
    const auto at = InOrder(output, milestones);
    for (std::size_t i = 0; i < milestones.size(); ++i) {
        EXPECT_NE(at[i], std::string::npos) << "missing or out of order: " << milestones[i] << "\n" << output;
    }
}

std::vector<std::string> With(std::vector<std::string> first, const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

constexpr const char* kStartupAnswer = "\"tag\":\"TP_ifcheckHotResp\",\"msg\":\"SUC";

TEST(DemoRun, UpdatesLogsInAndHeartbeatsThenFindsTheUpdateApplied) {
    slg::test::TempDir dir;
    const Outcome first = RunDemo(dir, "first");
    ASSERT_EQ(first.status, 0) << first.output;
    ExpectInOrder(first.output, With({kStartupAnswer, "复制临时文件到Update目录完成"}, kGameMilestones));
    EXPECT_NE(first.output.find("[demo] downloading ["), std::string::npos);
    EXPECT_NE(first.output.find("scripts 1.0.0.2"), std::string::npos) << "the updated scripts run";

    const Outcome second = RunDemo(dir, "second");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("Hotupdate 开始下载文件"), std::string::npos) << second.output;
    ExpectInOrder(second.output, With({kStartupAnswer}, kGameMilestones));
}

TEST(DemoRun, WithTheServedVersionInstalledItGoesStraightToTheGame) {
    // The update folder as an applied update leaves it: the served bundles, manifest and version.
    slg::test::TempDir dir;
    const std::filesystem::path served = std::string(SLG_TEST_BINARY_DIR) + "/demo/server/StandaloneWindows";
    std::filesystem::create_directories(dir.path() / "data" / "update");
    for (const auto& entry : std::filesystem::directory_iterator(served)) {
        std::filesystem::copy_file(entry.path(), dir.path() / "data" / "update" / entry.path().filename());
    }
    const Outcome run = RunDemo(dir, "installed");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(run.output, With({kStartupAnswer, "没有获取到热更新信息， 登录游戏"}, kGameMilestones));
    EXPECT_EQ(run.output.find("Hotupdate 开始下载文件"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[demo] downloading ["), std::string::npos);
    EXPECT_NE(run.output.find("scripts 1.0.0.2"), std::string::npos) << "the installed scripts run";
    EXPECT_NE(run.output.find("[x] pong"), std::string::npos) << "the summary shows the pong";
}

TEST(DemoRun, APackagedVersionAsNewAsTheServedOneStartsTheGameFromThePackagedScripts) {
    // A fresh install of an application whose packaged resources are current: nothing to update, and
    // the scripts can only come from the packaged resources.
    slg::test::TempDir dir;
    const std::filesystem::path packaged = dir.path() / "packaged";
    std::filesystem::copy(std::string(SLG_TEST_BINARY_DIR) + "/demo/packaged", packaged,
                          std::filesystem::copy_options::recursive);
    std::ofstream(packaged / "version.txt", std::ios::trunc) << "1.0.0.2";
    const Outcome run = RunDemo(dir, "current", "--packaged '" + packaged.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(run.output, With({kStartupAnswer, "没有获取到热更新信息， 登录游戏"}, kGameMilestones));
    EXPECT_EQ(run.output.find("Hotupdate 开始下载文件"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scripts 1.0.0.1"), std::string::npos) << "the packaged scripts run";
}

// Root mean square of interleaved samples in dB relative to full scale.
double LevelDb(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return 10.0 * std::log10(sum / static_cast<double>(samples.size()));
}

TEST(DemoRun, AudioOutWritesTheTitleMusicAsItPlayedThroughTheRun) {
    slg::test::TempDir dir;
    const auto wav = dir.path() / "music.wav";
    const Outcome run = RunDemo(dir, "audio", "--seconds 9 --audio-out '" + wav.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("audio written to " + wav.string()), std::string::npos) << run.output;
    // The six-second track restarts at the login scene and, when it ends, the scripts' LuaBGMCallback
    // starts it once more.
    EXPECT_NE(run.output.find("[demo] music ended, playing it again"), std::string::npos) << run.output;
    const auto mix = slg::platform::AudioClipDecoder::Decode(slg::test::ReadFile(wav), "music.wav");
    EXPECT_EQ(mix.channels, 2);
    EXPECT_EQ(mix.frequency, 44100);
    const double seconds = static_cast<double>(mix.frames()) / mix.frequency;
    EXPECT_GT(seconds, 8.5);
    EXPECT_LT(seconds, 10.0);
    // The stored volume 50 puts the music group at -0.53 dB: the mix sounds at the clip's own level,
    // less that, with at most a few frames of silence where the track was restarted.
    const auto clip = slg::platform::AudioClipDecoder::Decode(
        slg::test::ReadFile(std::string(SLG_TEST_BINARY_DIR) +
                            "/demo/generated-audio/bgm_peace_day/bgm_peace_day.ogg"),
        "bgm_peace_day.ogg");
    EXPECT_NEAR(LevelDb(mix.samples), LevelDb(clip.samples) - 0.53, 1.0);
    int silentTenths = 0;
    const size_t tenth = static_cast<size_t>(mix.frequency / 10) * 2;
    for (size_t at = 0; at + tenth <= mix.samples.size(); at += tenth) {
        const std::vector<float> part(mix.samples.begin() + static_cast<std::ptrdiff_t>(at),
                                      mix.samples.begin() + static_cast<std::ptrdiff_t>(at + tenth));
        if (LevelDb(part) < -60.0) ++silentTenths;
    }
    EXPECT_LE(silentTenths, 3);
}

}  // namespace
