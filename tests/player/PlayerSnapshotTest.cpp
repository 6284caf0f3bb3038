// The built slg-player's pictures: --snapshot at the end of a run or at a time, from --lua scripts
// that run frames themselves, the generated kingdom's map at levels 0 and 3 (pixels where chunks
// and trees must be), and fog of war and alliance territory over it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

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

// demo/worldmap/MapPicture.lua over the generated kingdom, its pictures written into `dir`.
Outcome RunMapPicture(const slg::test::TempDir& dir) {
    const std::string packaged = std::string(SLG_TEST_BINARY_DIR) + "/worldmap/packaged";
    const std::string script = std::string(SLG_TEST_SOURCE_DIR) + "/demo/worldmap/MapPicture.lua";
    return RunPlayer("--packaged '" + packaged + "' --lua '" + script + "' '" + dir.str() + "'", dir);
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
    const Outcome out = RunMapPicture(dir);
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

// The fog picture of MapPicture.lua: a camera straight down on map x 800..1600, z 930..1530, one
// pixel per map unit, +z up (texture rows count from the bottom: row = z - 930). Fog cells explored: a disc
// of 50 cells round cell (400, 400); lands 7 (red) over map x 960..1140, z 1260..1440 and 9 (blue) over x
// 1140..1320, z 1260..1380.
struct FogPicture {
    const slg::platform::Texture2D& image;
    slg::platform::Color32 At(float mapX, float mapZ) const {
        return image.GetPixel32(static_cast<int>(mapX - 800.0f), static_cast<int>(mapZ - 930.0f));
    }
};

// Fog (0.55, 0.58, 0.66) at alpha 0.85 over any ground: each channel lies between 85 % of the fog's
// and that plus 15 % of full scale.
bool Fogged(slg::platform::Color32 c) {
    const auto within = [](uint8_t v, float fog) {
        const float low = 0.85f * fog * 255.0f;
        return v + 1.5f >= low && v <= low + 0.15f * 255.0f + 1.5f;
    };
    return within(c.r, 0.55f) && within(c.g, 0.58f) && within(c.b, 0.66f);
}

bool Near(slg::platform::Color32 c, slg::platform::Color32 want) {
    return std::abs(c.r - want.r) <= 1 && std::abs(c.g - want.g) <= 1 && std::abs(c.b - want.b) <= 1;
}

TEST(PlayerSnapshot, FogAndAllianceTerritoryOverTheMap) {
    slg::test::TempDir dir;
    const Outcome out = RunMapPicture(dir);
    ASSERT_EQ(out.status, 0) << out.output;
    EXPECT_NE(out.output.find("60 territory cells"), std::string::npos) << out.output;
    const auto image = ReadPng(dir.path() / "map-fog.png");
    ASSERT_EQ(image->width(), 800);
    const FogPicture picture{*image};

    // Fogged far from the disc, over ground and trees alike; never fog inside the disc.
    for (float x = 810; x < 1000; x += 7)
        for (float z = 940; z < 1150; z += 7) EXPECT_TRUE(Fogged(picture.At(x, z))) << x << "," << z;
    for (float x = 1110; x < 1290; x += 5)
        for (float z = 1110; z < 1250; z += 5) EXPECT_FALSE(Fogged(picture.At(x, z))) << x << "," << z;
    // Cell by cell across the disc's edges, on row 400 and on column 400 (up to the territory): a cell
    // is fogged exactly when it is not explored (the texture's margin is not part of the map).
    const auto explored = [](int x, int y) {
        return (x - 400) * (x - 400) + (y - 400) * (y - 400) <= 50 * 50;
    };
    for (int cell = 340; cell <= 460; ++cell) {
        const float centre = static_cast<float>(cell) * 3.0f + 1.5f;
        EXPECT_EQ(Fogged(picture.At(centre, 1201.5f)), !explored(cell, 400)) << "cell " << cell << ", 400";
        if (cell < 420) {
            EXPECT_EQ(Fogged(picture.At(1201.5f, centre)), !explored(400, cell)) << "cell 400, " << cell;
        }
    }

    const slg::platform::Color32 red(slg::platform::Color(0.9f, 0.2f, 0.2f, 1));
    const slg::platform::Color32 blue(slg::platform::Color(0.2f, 0.4f, 0.95f, 1));
    struct Case {
        float x, z;
        slg::platform::Color32 want;
        const char* where;
    };
    const Case borders[] = {
        {961.5f, 1350, red, "land 7, west side"},
        {1050, 1438.5f, red, "land 7, north side"},
        {1050, 1261.5f, red, "land 7, south side"},
        {1138.5f, 1420, red, "land 7, east side over no land"},
        {1138.5f, 1300, red, "land 7 where land 9 begins"},
        {1141.5f, 1300, blue, "land 9 where land 7 ends"},
        {1318.5f, 1300, blue, "land 9, east side"},
        {1230, 1378.5f, blue, "land 9, north side"},
    };
    for (const Case& c : borders) EXPECT_TRUE(Near(picture.At(c.x, c.z), c.want)) << c.where;
    // Inside a land, also across the boundary of two of its cells (x = 990, z = 1350): tinted, no band.
    for (const auto& [x, z] : {std::pair{1000.0f, 1400.0f}, {990.0f, 1350.0f}, {1050.0f, 1290.0f}}) {
        const auto c = picture.At(x, z);
        EXPECT_FALSE(Near(c, red)) << x << "," << z;
        EXPECT_GT(c.r, c.g + 30) << x << "," << z;
        EXPECT_GT(c.r, c.b + 20) << x << "," << z;
    }
    const auto insideBlue = picture.At(1230, 1330);
    EXPECT_GT(insideBlue.b, insideBlue.r + 30);
    // No territory past the lands: fog as elsewhere.
    EXPECT_TRUE(Fogged(picture.At(1330, 1300)));
    EXPECT_TRUE(Fogged(picture.At(1050, 1450)));
}

}  // namespace
