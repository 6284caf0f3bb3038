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

Outcome RunDemo(const slg::test::TempDir& dir, const std::string& name, const std::string& extra = "",
                const std::string& seconds = "12") {
    const std::string binary = std::string(SLG_TEST_BINARY_DIR) + "/apps/player/slg-player";
    const std::string log = (dir.path() / (name + ".txt")).string();
    // Twelve seconds are long enough for the first heartbeat (six seconds after the socket opens) to
    // be answered.
    const std::string command = "'" + binary + "' --demo --fps 60 --seconds " + seconds + " --data '" +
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

// Each phone platform plays its own packed trees along its own path: Android asks the native bridge
// for the system parameters and sends tracking points through it; iOS has its platform login checked
// by the iOS bridge against the platform service before the game login counts.
TEST(DemoRun, AndroidAndIosPlayToTheLoginAndHeartbeatsAlongTheirOwnPaths) {
    struct Case {
        const char* platform;
        const char* folder;
        std::vector<std::string> ownPath;
    } cases[] = {
        {"android",
         "Android",
         {"packaged-android", R"(nativeCall,{"cmd":"getAppParam"})",
          R"(nativeCall,{"cmd":"upload","tag":"TP_launch")"}},
        {"ios",
         "IOS",
         {"packaged-ios", "[IosHelper] [Upload] msg=", "[IosHelper] [CpLoginApple]",
          "\"cmd\":\"onCsLoginCb\"", "[x] iOS platform login"}},
    };
    for (const auto& c : cases) {
        slg::test::TempDir dir;
        const Outcome run =
            RunDemo(dir, c.platform, std::string("--platform ") + c.platform + " --expect heartbeat");
        ASSERT_EQ(run.status, 0) << run.output;
        ExpectInOrder(run.output, With({kStartupAnswer, "/" + std::string(c.folder) + "/md5List.txt",
                                        "复制临时文件到Update目录完成"},
                                       kGameMilestones));
        for (const auto& line : c.ownPath) EXPECT_NE(run.output.find(line), std::string::npos) << line;
        EXPECT_NE(run.output.find(std::string("platform ") + c.platform + ";"), std::string::npos)
            << "the summary names the platform";
        EXPECT_EQ(run.output.find("Unable to open archive file"), std::string::npos) << run.output;
    }
}

// An Android installation without its packaged resources: the start scene shows the resource package
// check, whose button downloads the whole set into the update folder, writes the marker and loads the
// start scene again, which then passes the check and plays from the downloaded resources.
TEST(DemoRun, AndroidWithoutPackagedResourcesDownloadsTheWholeSetThenPlays) {
    slg::test::TempDir dir;
    const std::filesystem::path bare = dir.path() / "bare";
    std::filesystem::create_directories(bare);
    std::filesystem::copy(std::string(SLG_TEST_BINARY_DIR) + "/demo/packaged-android/Scenes", bare / "Scenes",
                          std::filesystem::copy_options::recursive);
    const std::string options = "--platform android --packaged '" + bare.string() + "'";
    const Outcome first = RunDemo(dir, "bare-first", options, "5");
    ASSERT_EQ(first.status, 0) << first.output;
    ExpectInOrder(first.output,
                  {"streamingAsset miss, go to download resource", R"("tag":"TP_obb_check","msg":"FALSE")",
                   "开始下载 =================== ", "Hotupdate 开始下载文件  0/", "更新完成， 登录游戏",
                   "streamingAsset miss, go to download resource", kStartupAnswer,
                   "Init Lua end ==============", " WebSocket Open! ", "[demo] logged in"});
    EXPECT_EQ(first.output.find("Hotupdate Version Number error"), std::string::npos) << first.output;
    std::ifstream marker(dir.path() / "data" / "update" / "obb.txt", std::ios::binary);
    std::stringstream text;
    text << marker.rdbuf();
    EXPECT_EQ(text.str(), "1.0.0.2\r\n");

    // The next start finds the marker: no panel, no download, straight to the game.
    const Outcome second = RunDemo(dir, "bare-second", options, "5");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("TP_obb_check"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Hotupdate 开始下载文件"), std::string::npos) << second.output;
    ExpectInOrder(second.output, {"streamingAsset miss, go to download resource", kStartupAnswer,
                                  "Init Lua end ==============", " WebSocket Open! ", "[demo] logged in"});
}

// Android running on a package downloaded earlier (1.0.0.1, no packaged resources): the applied hot
// update releases the bundles in place and starts the scripts on the new ones, without the scene
// cleaner.
TEST(DemoRun, AndroidOnADownloadedPackageAppliesTheUpdateInPlace) {
    slg::test::TempDir dir;
    const std::filesystem::path packaged = std::string(SLG_TEST_BINARY_DIR) + "/demo/packaged-android";
    const std::filesystem::path bare = dir.path() / "bare";
    std::filesystem::create_directories(dir.path() / "data" / "update");
    std::filesystem::create_directories(bare);
    std::filesystem::copy(packaged / "Scenes", bare / "Scenes", std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::directory_iterator(packaged)) {
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(),
                                       dir.path() / "data" / "update" / entry.path().filename());
    }
    std::ofstream(dir.path() / "data" / "update" / "obb.txt", std::ios::binary) << "1.0.0.1\r\n";
    const Outcome run =
        RunDemo(dir, "downloaded", "--platform android --packaged '" + bare.string() + "'", "5");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectInOrder(run.output, {"streamingAsset miss, go to download resource", kStartupAnswer,
                               "复制临时文件到Update目录完成", "Hotupdate AB清理完成",
                               "Init Lua end ==============", "[demo] logged in"});
    EXPECT_EQ(run.output.find("跳转场景到 => "), std::string::npos) << "no scene cleaner";
    EXPECT_EQ(run.output.find("TP_obb_check"), std::string::npos);
    EXPECT_NE(run.output.find("scripts 1.0.0.2"), std::string::npos) << "the updated scripts run";
}

TEST(DemoRun, ARunThatEndsShortOfItsMilestonesFailsNamingTheFirstOneMissed) {
    struct Case {
        const char* options;
        const char* missed;  // nullptr: the run must pass
    } cases[] = {
        {"--frames 1", "start-up answer received"},
        {"--frames 1 --expect none", nullptr},
    };
    for (const auto& c : cases) {
        slg::test::TempDir dir;
        const Outcome run = RunDemo(dir, "short", c.options);
        if (c.missed) {
            EXPECT_EQ(run.status, 5) << run.output;
            EXPECT_NE(run.output.find(std::string("slg-player: the demo ended before reaching \"") +
                                      c.missed + "\""),
                      std::string::npos)
                << run.output;
        } else {
            EXPECT_EQ(run.status, 0) << run.output;
        }
        EXPECT_NE(run.output.find("[ ] logged in"), std::string::npos) << "the summary still shows";
    }
}

}  // namespace
