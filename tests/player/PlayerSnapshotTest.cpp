// The built slg-player's pictures: --snapshot at the end of a run or at a time, from --lua scripts
// that run frames themselves, and the generated kingdom's map at levels 0 and 3 (pixels where chunks
// and trees must be).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "platform/assets/Texture2D.h"
#include "support/TempDir.h"

namespace {

struct Outcome {
    int status;
    std::string output;
};

Outcome RunPlayer(const std::string& arguments, const slg::test::TempDir& dir) {
    const std::string binary = std::string(SLG_TEST_BINARY_DIR) + "/apps/player/slg-player";
    const std::string log = (dir.path() / "output.txt").string();
    const std::string command = "'" + binary + "' --fps 0 --data '" + (dir.path() / "data").string() + "' " +
                                arguments + " > '" + log + "' 2>&1";
    const int raw = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

std::unique_ptr<slg::platform::Texture2D> ReadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto image = std::make_unique<slg::platform::Texture2D>("read", 1, 1);
    EXPECT_TRUE(image->LoadImage(bytes)) << file;
    return image;
}

TEST(PlayerSnapshot, AtTheEndOrAtATimeAndFromScriptsThatRunFrames) {
    slg::test::TempDir dir;
    dir.Write("shot.lua", R"(
        Screen.SetResolution(64, 32)
        local eye = SceneObject.Create("Main Camera")
        eye.tag = "MainCamera"
        local camera = eye:AddComponent("Camera")
        camera.clearFlags = CameraClearFlags.SolidColor
        camera.backgroundColor = Color(1, 0, 0, 1)
        local start = FrameRunner.framesRun
        assert(FrameRunner.RunUntil(function() return FrameRunner.framesRun >= start + 4 end, 10))
        assert(FrameRunner.RunFrames(2) == 2)
        Snapshot.CaptureToFile(arg[1])
    )");
    const auto own = dir.path() / "own.png";
    const auto end = dir.path() / "end.png";
    Outcome out = RunPlayer("--snapshot '" + end.string() + "' --lua '" + (dir.path() / "shot.lua").string() +
                                "' '" + own.string() + "'",
                            dir);
    ASSERT_EQ(out.status, 0) << out.output;
    EXPECT_EQ(ReadPng(own)->GetPixel32(10, 10).r, 255);
    EXPECT_EQ(ReadPng(end)->width(), 64);
    // A time in a frame run: the picture is taken once game time reaches it.
    const auto timed = dir.path() / "timed.png";
    out = RunPlayer("--frames 5 --snapshot '" + timed.string() + "' --snapshot-at 0", dir);
    ASSERT_EQ(out.status, 0) << out.output;
    EXPECT_NE(out.output.find("snapshot written"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(timed));
    EXPECT_EQ(RunPlayer("--frames 1 --snapshot-at 1", dir).status, 2);  // a time needs a file
    out = RunPlayer("--frames 1 --snapshot '" + (dir.path() / "output.txt" / "x.png").string() + "'", dir);
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.output.find("cannot write the snapshot"), std::string::npos);
}

TEST(PlayerSnapshot, TheGeneratedKingdomAtLevelsZeroAndThree) {
    slg::test::TempDir dir;
    const std::string packaged = std::string(SLG_TEST_BINARY_DIR) + "/worldmap/packaged";
    const std::string script = std::string(SLG_TEST_SOURCE_DIR) + "/demo/worldmap/MapPicture.lua";
    const Outcome out =
        RunPlayer("--packaged '" + packaged + "' --lua '" + script + "' '" + dir.str() + "'", dir);
    ASSERT_EQ(out.status, 0) << out.output;
    const auto near = ReadPng(dir.path() / "map-level0.png");
    const auto far = ReadPng(dir.path() / "map-level3.png");
    ASSERT_EQ(near->width(), 800);
    // Count tree pixels (the dark tree colours) and water pixels; chunks are never black.
    auto count = [](const slg::platform::Texture2D& image, auto predicate) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += predicate(image.GetPixel32(x, y)) ? 1 : 0;
        return n;
    };
    const auto tree = [](slg::platform::Color32 c) { return c.g < 112 && c.r < 62 && c.b < 32; };
    const auto water = [](slg::platform::Color32 c) { return c.b == 170 && c.r == 50; };
    const auto black = [](slg::platform::Color32 c) { return c.r == 0 && c.g == 0 && c.b == 0; };
    EXPECT_GT(count(*near, tree), 2000);
    EXPECT_EQ(count(*near, black), 0);
    EXPECT_GT(count(*far, tree), 20000);
    EXPECT_GT(count(*far, water), 5000);  // the river band
    EXPECT_EQ(count(*far, black), 0);
}

TEST(PlayerSnapshot, ADialogUnderTheTopLayerOverItsBlurredBackdrop) {
    slg::test::TempDir dir;
    const std::string packaged = std::string(SLG_TEST_BINARY_DIR) + "/demo/packaged";
    const std::string script = std::string(SLG_TEST_SOURCE_DIR) + "/demo/snapshots/layers.lua";
    const auto shot = dir.path() / "layers.png";
    const Outcome out =
        RunPlayer("--packaged '" + packaged + "' --lua '" + script + "' '" + shot.string() + "'", dir);
    ASSERT_EQ(out.status, 0) << out.output;
    EXPECT_NE(out.output.find("blur layer order 39, dialog parent TopLayer(Clone)"), std::string::npos);
    const auto image = ReadPng(shot);
    ASSERT_EQ(image->width(), 640);
    // Above the dialog the backdrop's hard-edged stripes (two colours on a dark ground) have become
    // gradients: along a row the red channel takes many values, not three.
    std::set<int> reds;
    for (int x = 0; x < 160; ++x) reds.insert(image->GetPixel32(x, 340).r);
    EXPECT_GT(reds.size(), 20u);
    // The dialog's dark panel covers the middle, drawn over the blur.
    const slg::platform::Color32 middle = image->GetPixel32(320, 150);
    EXPECT_LT(middle.r, 40);
    EXPECT_LT(middle.g, 40);
}

}  // namespace
