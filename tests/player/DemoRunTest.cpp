// The first playable run, end to end: the built slg-player with --demo against its in-process local
// services. The first run passes, in order, the start-up answer, the update applied, Lua initialised,
// the socket open and a pong, and exits 0; a second run on the same data folder downloads nothing.
// After login the run plays the world map (world loaded, fog applied, paths found, marches arrived,
// the list shown); its pictures are checked by pixels where they must differ, and two runs with the
// same seed pass the same world milestones with the same world traffic.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/Texture2D.h"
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

const std::vector<std::string> kWorldMilestones = {
    "[demo] world loaded",    "[demo] fog blocks applied", "[demo] paths found",
    "[demo] marches arrived", "[demo] list shown",
};

// The summary's line that starts with `prefix` (empty when there is none).
std::string SummaryLine(const std::string& output, const std::string& prefix) {
    const std::size_t at = output.find("\n  " + prefix);
    if (at == std::string::npos) return "";
    return output.substr(at + 3, output.find('\n', at + 1) - at - 3);
}

// A picture of the run, read back; pixels addressed from the picture's top-left corner.
class Picture {
  public:
    explicit Picture(const std::filesystem::path& file) : image_("picture", 1, 1) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        loaded_ = image_.LoadImage(bytes);
    }
    bool loaded() const { return loaded_; }
    slg::platform::Color32 At(int x, int y) const { return image_.GetPixel32(x, image_.height() - 1 - y); }
    // Mean brightness (0..765) of a box.
    double Brightness(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += At(x, y).r + At(x, y).g + At(x, y).b;
        return sum / ((x1 - x0) * (y1 - y0));
    }
    template <typename Test>
    int Count(int x0, int y0, int x1, int y1, Test&& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(At(x, y), x, y) ? 1 : 0;
        return n;
    }

  private:
    slg::platform::Texture2D image_;
    bool loaded_ = false;
};

bool Near(slg::platform::Color32 c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// The world pictures of a run in `data`: fog over the far map and lifted round the city, lifted along
// the marches' ways once they arrived, route stripes while they march, and the ranking's first row.
void ExpectWorldPictures(const std::filesystem::path& data, const std::string& output) {
    const auto folder = data / "snapshots";
    for (const char* name : {"world", "marches", "arrived", "list"}) {
        EXPECT_NE(output.find("snapshot " + (folder / (std::string(name) + ".png")).string()),
                  std::string::npos)
            << name << "\n"
            << output;
    }
    const Picture world(folder / "world.png");
    const Picture marches(folder / "marches.png");
    const Picture arrived(folder / "arrived.png");
    const Picture list(folder / "list.png");
    ASSERT_TRUE(world.loaded() && marches.loaded() && arrived.loaded() && list.loaded());

    // 800 by 600 round the city at 5 pixels a map unit: the clearing (45 map units) covers the middle,
    // the corners lie under fog, which darkens everything it covers.
    const double lifted = world.Brightness(380, 150, 420, 190);
    const double fogged = world.Brightness(0, 0, 60, 60);
    EXPECT_GT(lifted, fogged * 2.0) << "lifted " << lifted << ", fogged " << fogged;

    // Where the armies walked the fog is gone: many pixels outside the clearing got much brighter, and
    // the clearing itself is unchanged.
    const auto brightness = [](slg::platform::Color32 c) { return c.r + c.g + c.b; };
    const int brighter = arrived.Count(0, 0, 800, 600, [&](slg::platform::Color32 c, int x, int y) {
        return brightness(c) > brightness(world.At(x, y)) + 90;
    });
    EXPECT_GT(brighter, 3000) << "fog lifted along the ways";
    EXPECT_EQ(arrived.Count(380, 150, 420, 190,
                            [&](slg::platform::Color32 c, int x, int y) { return c != world.At(x, y); }),
              0);

    // A march's route: stripe pixels (the dash colours of the route texture) while marching, none before.
    const auto stripe = [](slg::platform::Color32 c, int, int) {
        return Near(c, 255, 230, 120, 12) || Near(c, 200, 120, 40, 12);
    };
    EXPECT_GT(marches.Count(0, 0, 800, 600, stripe), 200);
    EXPECT_EQ(world.Count(0, 0, 800, 600, stripe), 0);

    // The ranking's first whole row (the window under the top layer, scaled to the 600-pixel height,
    // the list half a row down): a light row, or its dark text, where the map was before.
    const auto rowOrInk = [](slg::platform::Color32 c, int, int) {
        return Near(c, 219, 224, 235, 10) || Near(c, 255, 217, 89, 10) || c.r + c.g + c.b < 120;
    };
    const auto ink = [](slg::platform::Color32 c, int, int) { return c.r + c.g + c.b < 120; };
    const int row = list.Count(350, 172, 700, 198, rowOrInk);
    EXPECT_GT(row, 350 * 26 * 8 / 10) << "the first whole row";
    EXPECT_GT(list.Count(350, 172, 700, 198, ink), 100) << "the first whole row's text";
    EXPECT_LT(arrived.Count(350, 172, 700, 198, rowOrInk), row / 2) << "no row before the list";
    // The rows cut by the viewport (143 to 506 down): drawn up to its top and bottom edges, and neither
    // a row nor its text (darker than the panel round the list) just past them.
    const auto rowColour = [](slg::platform::Color32 c, int, int) {
        return Near(c, 219, 224, 235, 10) || Near(c, 255, 217, 89, 10);
    };
    const auto rowOrText = [&](slg::platform::Color32 c, int x, int y) {
        return rowColour(c, x, y) || c.r + c.g + c.b < 60;
    };
    EXPECT_GT(list.Count(342, 143, 708, 150, rowColour), 366 * 7 * 8 / 10) << "the top row, cut";
    EXPECT_GT(list.Count(342, 500, 708, 507, rowColour), 366 * 7 * 8 / 10) << "the bottom row, cut";
    EXPECT_EQ(list.Count(342, 120, 708, 143, rowOrText), 0) << "above the list";
    EXPECT_EQ(list.Count(342, 507, 708, 540, rowOrText), 0) << "below the list";
    // The red point badge at the title's end shows its count in white on red.
    const auto red = [](slg::platform::Color32 c, int, int) { return Near(c, 230, 26, 26, 12); };
    const auto white = [](slg::platform::Color32 c, int, int) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_GT(list.Count(704, 60, 732, 87, red), 300) << "the badge";
    EXPECT_GT(list.Count(704, 60, 732, 87, white), 10) << "the badge's count";
    EXPECT_LT(arrived.Count(704, 60, 732, 87, red), 50);
}

TEST(DemoRun, UpdatesLogsInAndHeartbeatsThenFindsTheUpdateApplied) {
    slg::test::TempDir dir;
    const Outcome first = RunDemo(dir, "first");
    ASSERT_EQ(first.status, 0) << first.output;
    ExpectInOrder(first.output, With({kStartupAnswer, "复制临时文件到Update目录完成"}, kGameMilestones));
    EXPECT_NE(first.output.find("[demo] downloading ["), std::string::npos);
    EXPECT_NE(first.output.find("scripts 1.0.0.2"), std::string::npos) << "the updated scripts run";
    ExpectInOrder(first.output, With({"[demo] logged in"}, kWorldMilestones));
    EXPECT_NE(first.output.find("[x] list shown"), std::string::npos);
    EXPECT_NE(first.output.find("(top layer), 6 ahead on the red point"), std::string::npos);
    EXPECT_NE(SummaryLine(first.output, "world frames: ").find("p99"), std::string::npos) << first.output;
    EXPECT_NE(SummaryLine(first.output, "idle in the world: ").find("% CPU"), std::string::npos);
    ExpectWorldPictures(dir.path() / "data", first.output);

    const Outcome second = RunDemo(dir, "second");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("Hotupdate 开始下载文件"), std::string::npos) << second.output;
    ExpectInOrder(second.output, With({kStartupAnswer}, kGameMilestones));
    // The same seed: the same world milestones and the same world traffic, command for command.
    ExpectInOrder(second.output, With({"[demo] logged in"}, kWorldMilestones));
    const std::string traffic = SummaryLine(first.output, "world traffic (seed 1): ");
    EXPECT_NE(traffic.find("digest "), std::string::npos) << first.output;
    EXPECT_EQ(SummaryLine(second.output, "world traffic (seed 1): "), traffic);
    for (const auto& milestone : kWorldMilestones) {
        const auto line = [&](const std::string& output) {
            const std::size_t at = output.find(milestone);
            return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
        };
        // The kingdom, trees, blocks, squares, paths and rows are the same.
        EXPECT_EQ(line(second.output), line(first.output));
    }
}

TEST(DemoRun, WithTheServedVersionInstalledItGoesStraightToTheGame) {
    // The update folder as an applied update leaves it: the served bundles, manifest and version.
    slg::test::TempDir dir;
    const std::filesystem::path served = std::string(SLG_TEST_BINARY_DIR) + "/demo/server/StandaloneWindows";
    std::filesystem::create_directories(dir.path() / "data" / "update");
    for (const auto& entry : std::filesystem::directory_iterator(served)) {
        std::filesystem::copy_file(entry.path(), dir.path() / "data" / "update" / entry.path().filename());
    }
    // One picture at a chosen moment: the world map, three seconds in.
    const auto moment = dir.path() / "moment.png";
    const Outcome run = RunDemo(dir, "installed", "--snapshot '" + moment.string() + "' --snapshot-at 3");
    ASSERT_EQ(run.status, 0) << run.output;
    const Picture picture(moment);
    ASSERT_TRUE(picture.loaded()) << run.output;
    EXPECT_GT(picture.Brightness(380, 150, 420, 190), picture.Brightness(0, 0, 60, 60) * 2.0)
        << "the city's clearing in the fog";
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
    // Expecting the world session: three seconds end it before the marches can have arrived (they
    // take three seconds after the paths), so the run fails naming a world milestone.
    slg::test::TempDir dir;
    const Outcome run = RunDemo(dir, "short-world", "--seconds 3 --expect world");
    EXPECT_EQ(run.status, 5) << run.output;
    const std::size_t at = run.output.find("slg-player: the demo ended before reaching \"");
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::string missed = run.output.substr(at, run.output.find('\n', at) - at);
    bool named = false;
    for (const char* world :
         {"world loaded", "fog blocks applied", "paths found", "marches arrived", "list shown"})
        named = named || missed.find(std::string("\"") + world + "\"") != std::string::npos;
    EXPECT_TRUE(named) << missed;
}

}  // namespace
