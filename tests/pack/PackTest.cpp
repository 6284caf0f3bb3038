// slg-pack, run as the real program: content folder in, bundles that load back, digests that match
// md5sum, identical bytes on a second run, and clear refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/AudioMixer.h"
#include "platform/assets/Font.h"
#include "platform/assets/Material.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneAsset.h"
#include "platform/assets/ScriptableObject.h"
#include "platform/assets/ScriptableObjectRegistry.h"
#include "platform/assets/SkeletonData.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TemplateAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/AssetFiles.h"

namespace slg::platform {
namespace {

namespace fs = std::filesystem;
using test::ToBytes;

// Builds a small content tree in a temporary folder, runs slg-pack on it through the shell, and
// inspects what comes out: bundles loaded back through the asset classes, the md5 list, the
// printed text and the exit status. Pack forms the command line and Shell runs it, returning an
// Outcome. WriteContent lays down a valid tree of nine bundle folders, which the fixture gives to
// each test and the refusal cases spoil in one place at a time.
struct Outcome {
    // Stays -1 when the pipe cannot be opened or the shell does not exit normally. A missing
    // program is different: the shell then exits with 127.
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Runs command through the system shell and reads until its output ends, then collects the exit
// status. The redirection puts error text into the same string as normal output, where the refusal
// tests search for it.
Outcome Shell(const std::string& command) {
    Outcome run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), got);
    // pclose returns a wait status, not an exit code; the code has to be taken out with
    // WEXITSTATUS, which is meaningful only after a normal exit.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes keep spaces and shell characters in a path literal; the path itself must not
// contain a single quote.
std::string Quote(const fs::path& path) {
    return "'" + path.string() + "'";
}

// extra is appended unquoted so that the shell splits it into separate arguments; when it is empty
// the packer runs with its default platform and layout.
Outcome Pack(const fs::path& content, const fs::path& out, const std::string& extra = "") {
    return Shell(Quote(fs::path(SLG_TEST_BINARY_DIR) / "apps/pack/slg-pack") + " --content " +
                 Quote(content) + " --out " + Quote(out) + " " + extra);
}

// A settings class of this test program; slg-pack itself does not know it.
class QualitySettings : public ScriptableObject {
  public:
    int level = 0;
    std::string label;

  protected:
    void ReadFields(const rapidjson::Value& fields, const std::string& where) override {
        level = static_cast<int>(AssetJson::Number(fields, "level", where, 0));
        label = AssetJson::String(fields, "label", where, "");
    }
};

// One bundle per asset type family, with a dependency for the cross-bundle material.
void WriteContent(const fs::path& root) {
    // The byte order mark, the blanks and the newline around the version must be gone after
    // packing: the written version.txt is expected to hold just 1.0.2.0102_03.
    test::WriteFile(root / "version.txt", std::string("\xEF\xBB\xBF 1.0.2.0102_03 \n"));
    test::WriteFile(root / "bundles.toml",
                    std::string("[dependencies]\nui = [\"common\"]\nlate = [\"ui\"]\n"));
    test::WriteFile(root / "common/Common_Icons.png", test::SolidPng(64, 32, 0xCC8844FFu));
    test::WriteFile(
        root / "common/Common_Icons.atlas",
        std::string(
            R"({"sprites": [{"name": "a", "rect": [0, 0, 32, 32]}, {"name": "b", "rect": [32, 0, 32, 32]}]})"));
    // These are PNG bytes under a .jpg name, and the texture still has to load with the right
    // pixels, so the extension must not decide how the image is decoded. The icon file has to be
    // written before it is read here.
    test::WriteFile(root / "common/photo.jpg", test::ReadFile(root / "common/Common_Icons.png"));
    test::WriteFile(
        root / "ui/Icons.mat",
        std::string(R"({"shader": "UI/Default", "textures": {"_MainTex": "common:Common_Icons"}})"));
    test::WriteFile(
        root / "ui/Panel.prefab",
        std::string(
            R"({"name": "Panel", "transform": {"type": "RectTransform"}, "children": [{"name": "Title"}]})"));
    test::WriteFile(root / "ui/Quad.mesh",
                    std::string(R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2]})"));
    test::WriteFile(root / "late/init.lua", std::string("return 42\n"));
    test::WriteFile(root / "loginscene/LoginScene.scene",
                    std::string(R"({"name": "LoginScene", "objects": []})"));
    test::WriteFile(root / "data/Quality.asset",
                    std::string(R"({"type": "QualitySettings", "fields": {"level": 3, "label": "高"}})"));
    test::WriteFile(root / "data/table.csv", std::string("id,name\nint,string\n1,a\n"));
    test::WriteFile(root / "font/DejaVuSans.ttf", test::ReadFile(test::LatinFontPath()));
    // 11025 frames at 22050 Hz last 0.5 s, and the 441000 frames at 44100 Hz in the next file last
    // 10 s; the load test expects these lengths.
    test::WriteFile(root / "audio/click.wav", test::MakeWav(1, 22050, 11025));
    test::WriteFile(root / "audio/theme.ogg", test::MakeOggVorbis(2, 44100, 441000));
    test::WriteFile(
        root / "audio/Main.mixer",
        std::string(
            R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}], "exposed": {"MusicVolume": 0}})"));
    test::WriteFile(
        root / "hero_knight/knight.skel",
        std::string(R"({"skeleton": {"name": "knight"}, "animations": {"run": {"duration": 0.75}}})"));
    fs::create_directories(root / "empty");
    test::WriteFile(root / "common/.hidden", std::string("skipped"));
}

class PackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The asset file names its class by this string, so the class has to be registered in this
        // process before the data bundle is read.
        ScriptableObjectRegistry::Register<QualitySettings>("QualitySettings");
        WriteContent(content);
    }
    void TearDown() override {
        // Bundles are unloaded through a static call because they outlive the test's own handles;
        // the tests share one process, and each loads or packs under the same bundle names.
        AssetBundle::UnloadAllAssetBundles(true);
        Resources::UnloadUnusedAssets();
    }

    // Must stay above content and out, which are initialised from it in declaration order.
    test::TempFolder temp;
    fs::path content = temp / "content";
    fs::path out = temp / "out";
};

TEST_F(PackTest, EveryAssetTypeLoadsBackFromThePackedBundles) {
    const Outcome run = Pack(content, out, "--platform android --layout packaged");
    ASSERT_EQ(run.status, 0) << run.output;
    auto load = [&](const std::string& name) { return AssetBundle::LoadFromFile((out / name).string()); };

    auto manifestBundle = load("Android");
    ASSERT_TRUE(manifestBundle);
    auto manifest = manifestBundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(manifest);
    // late names only ui in bundles.toml, and ui names common. The full list follows that chain
    // and so includes common; the direct list below stops at ui.
    EXPECT_EQ(manifest->GetAllDependencies("late"), (std::vector<std::string>{"common", "ui"}));
    EXPECT_EQ(manifest->GetDirectDependencies("late"), (std::vector<std::string>{"ui"}));
    EXPECT_EQ(manifest->GetAllAssetBundles().size(), 9u);

    auto common = load("common");
    auto ui = load("ui");
    ASSERT_TRUE(common && ui);
    EXPECT_EQ(common->LoadAssetWithSubAssets<Sprite>("Common_Icons").size(), 2u);
    EXPECT_EQ(common->LoadAsset<Texture2D>("photo")->GetPixel32(5, 5), Color32(0xCC, 0x88, 0x44, 0xFF));
    // Material and texture sit in different bundles. Equality shows that "common:Common_Icons"
    // resolves to the texture common hands out, not to a copy packed into ui.
    EXPECT_EQ(ui->LoadAsset<Material>("Icons")->mainTexture(), common->LoadAsset<Texture2D>("Common_Icons"));
    EXPECT_EQ(ui->LoadAsset<Mesh>("Quad")->vertexCount(), 3);
    auto panel = ui->LoadAsset<TemplateAsset>("Panel");
    ASSERT_TRUE(panel);
    ASSERT_NE(panel->root(), nullptr);
    EXPECT_EQ(panel->root()->transform()->childCount(), 1);
    EXPECT_EQ(load("late")->LoadAsset<TextAsset>("init")->text(), "return 42\n");
    EXPECT_TRUE(load("loginscene")->LoadAsset<SceneAsset>("LoginScene"));
    auto data = load("data");
    auto quality = AssetCast<QualitySettings>(data->LoadAsset<ScriptableObject>("Quality"));
    ASSERT_TRUE(quality);
    EXPECT_EQ(quality->level, 3);
    EXPECT_EQ(quality->label, "高");
    EXPECT_TRUE(data->LoadAsset<TextAsset>("table"));
    EXPECT_EQ(load("font")->LoadAsset<Font>("DejaVuSans")->familyName(), "DejaVu Sans");
    auto audio = load("audio");
    EXPECT_FLOAT_EQ(audio->LoadAsset<AudioClip>("click")->length(), 0.5f);
    EXPECT_FLOAT_EQ(audio->LoadAsset<AudioClip>("theme")->length(), 10.0f);
    EXPECT_EQ(audio->LoadAsset<AudioMixer>("Main")->FindMatchingGroups("Music").size(), 1u);
    EXPECT_FLOAT_EQ(load("hero_knight")->LoadAsset<SkeletonData>("knight")->FindAnimation("run")->duration,
                    0.75f);
    // A folder without files still becomes a bundle that loads, only with no assets in it.
    EXPECT_TRUE(load("empty")->GetAllAssetNames().empty());
    EXPECT_FALSE(common->Contains(".hidden"));
    const auto version = test::ReadFile(out / "version.txt");
    EXPECT_EQ(std::string(version.begin(), version.end()), "1.0.2.0102_03");
}

TEST_F(PackTest, ServerManifestMatchesMd5sumAndASecondPackIsIdentical) {
    const Outcome first = Pack(content, out, "--platform ios --layout server");
    ASSERT_EQ(first.status, 0) << first.output;
    const fs::path folder = out / "IOS";
    const auto list = test::ReadFile(folder / "md5List.txt");
    std::string text(list.begin(), list.end());
    size_t lines = 0;
    // Each line is name=md5=size and ends in a newline, the last one too, which this walk relies
    // on to move forward.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // These are the first and the last equals sign. With fewer than two in the line both
        // searches give the same position, npos included, and the next check stops the test.
        const auto a = line.find('='), b = line.rfind('=');
        ASSERT_NE(a, b) << line;
        const std::string name = line.substr(0, a), md5 = line.substr(a + 1, b - a - 1),
                          size = line.substr(b + 1);
        const Outcome sum = Shell("md5sum " + Quote(folder / name));
        ASSERT_EQ(sum.status, 0);
        EXPECT_EQ(sum.output.substr(0, 32), md5) << name;
        EXPECT_EQ(std::to_string(fs::file_size(folder / name)), size) << name;
        ++lines;
    }
    EXPECT_EQ(lines, 10u);  // nine bundles and the platform bundle
    EXPECT_NE(text.find("IOS="), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "version.txt"));

    const fs::path again = temp / "again";
    ASSERT_EQ(Pack(content, again, "--platform ios --layout server").status, 0);
    // Compares each file of the server folder, the md5 list and version.txt included, so no time
    // stamp or unordered directory walk may show in the output.
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(test::ReadFile(entry.path()), test::ReadFile(again / "IOS" / entry.path().filename()))
            << entry.path();
    }

    // Changing one asset changes that bundle's digest and no other.
    test::WriteFile(content / "late/init.lua", std::string("return 43\n"));
    // Packs over the second output; text still holds the list from the first run and serves as the
    // baseline.
    ASSERT_EQ(Pack(content, again, "--platform ios --layout server").status, 0);
    const auto changed = test::ReadFile(again / "IOS/md5List.txt");
    std::string changedText(changed.begin(), changed.end());
    // Cuts out the whole line of one bundle, so comparing two results compares digest and size
    // together. The name must be present in the list.
    auto lineOf = [](const std::string& all, const std::string& name) {
        const size_t at = all.find(name + "=");
        return all.substr(at, all.find('\n', at) - at);
    };
    EXPECT_NE(lineOf(text, "late"), lineOf(changedText, "late"));
    EXPECT_EQ(lineOf(text, "ui"), lineOf(changedText, "ui"));
    // The platform bundle stays the same as well, so its manifest must not depend on the content
    // of the bundles it lists.
    EXPECT_EQ(lineOf(text, "IOS"), lineOf(changedText, "IOS"));
}

TEST_F(PackTest, ProgressLinesHelpAndRemovedBundles) {
    const Outcome run = Pack(content, out, "");
    ASSERT_EQ(run.status, 0) << run.output;
    // audio holds click, theme and Main. The total of 10 is nine content bundles plus the platform
    // bundle, which comes last with the manifest as its one entry; it is called StandaloneWindows
    // when no platform is given.
    EXPECT_NE(run.output.find("[1/10] audio: 3 entries"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[10/10] StandaloneWindows: 1 entries"), std::string::npos) << run.output;
    // Dependencies come before the bundles that need them.
    EXPECT_LT(run.output.find("] common:"), run.output.find("] ui:"));
    EXPECT_LT(run.output.find("] ui:"), run.output.find("] late:"));

    test::WriteFile(out / "notes.txt", std::string("mine"));
    // The bundle written by the first run now has no source folder, and the next run has to delete
    // it while leaving notes.txt beside it alone.
    fs::remove_all(content / "empty");
    const Outcome second = Pack(content, out, "");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("removed empty"), std::string::npos) << second.output;
    EXPECT_FALSE(fs::exists(out / "empty"));
    EXPECT_TRUE(fs::exists(out / "notes.txt"));  // never written by the packer, never removed

    const Outcome help = Shell(Quote(fs::path(SLG_TEST_BINARY_DIR) / "apps/pack/slg-pack") + " --help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--content", "--out", "--platform", "--layout"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
}

TEST_F(PackTest, BrokenContentIsRefusedWithItsName) {
    // spoil breaks one thing in an otherwise valid tree, and expected is the part of the message
    // that must point to it. An emptied bundles.toml, for example, leaves Icons.mat using common
    // without a declared dependency, so the message has to name ui/Icons.mat. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& root);
        const char* expected;
    } cases[] = {
        {"missing version", [](const fs::path& r) { fs::remove(r / "version.txt"); },
         "version.txt is missing"},
        {"bad version", [](const fs::path& r) { test::WriteFile(r / "version.txt", std::string("1.0.2")); },
         "not a version"},
        {"unknown dependency",
         [](const fs::path& r) {
             test::WriteFile(r / "bundles.toml", std::string("[dependencies]\nui = [\"nope\"]\n"));
         },
         "unknown bundle \"nope\""},
        {"cycle",
         [](const fs::path& r) {
             // ui and late need each other. The expected message walks the cycle from late back to
             // late, although ui is listed first.
             test::WriteFile(r / "bundles.toml",
                             std::string("[dependencies]\nui = [\"late\"]\nlate = [\"ui\"]\n"));
         },
         "dependency cycle: late -> ui -> late"},
        {"hostile dependency",
         [](const fs::path& r) {
             // The form of the name counts before its existence: ../etc must be reported as not a
             // plain name, not as an unknown bundle.
             test::WriteFile(r / "bundles.toml", std::string("[dependencies]\nui = [\"../etc\"]\n"));
         },
         "is not a plain name"},
        {"hostile bundle folder", [](const fs::path& r) { fs::create_directories(r / "up..name"); },
         "is not a plain name"},
        {"hostile file name",
         [](const fs::path& r) { test::WriteFile(r / "ui/C:evil.txt", std::string("x")); },
         "is not a plain name"},
        {"nested folder", [](const fs::path& r) { fs::create_directories(r / "ui/sub"); }, "files only"},
        {"symbolic link", [](const fs::path& r) { fs::create_symlink("/etc/passwd", r / "ui/passwd.txt"); },
         "symbolic links"},
        {"unknown type", [](const fs::path& r) { test::WriteFile(r / "ui/notes.docx", std::string("x")); },
         "no asset type"},
        {"stray file", [](const fs::path& r) { test::WriteFile(r / "README.md", std::string("x")); },
         "unexpected file"},
        {"reserved name", [](const fs::path& r) { fs::create_directories(r / "Android"); }, "reserved name"},
        {"bad texture",
         [](const fs::path& r) { test::WriteFile(r / "common/bad.png", std::string("not a png")); },
         "common/bad.png"},
        {"undeclared dependency",
         [](const fs::path& r) { test::WriteFile(r / "bundles.toml", std::string("")); }, "ui/Icons.mat"},
        {"bad toml",
         [](const fs::path& r) { test::WriteFile(r / "bundles.toml", std::string("[dependencies\n")); },
         "bundles.toml"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh tree, so the damage of one can neither hide nor cause the refusal
        // of the next.
        test::TempFolder local;
        WriteContent(local / "content");
        c.spoil(local / "content");
        const Outcome run = Pack(local / "content", local / "out", "");
        // Exactly 1 is expected, which tells a reported refusal from a program that could not be
        // found (127).
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find("slg-pack: error:"), std::string::npos) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.what << ": " << run.output;
    }
    // The content here is the valid tree from SetUp, so the option value is what has to make the
    // run fail.
    EXPECT_NE(Pack(content, out, "--platform windows").status, 0);
    EXPECT_NE(Pack(content, out, "--layout cdn").status, 0);
}

}  // namespace
}  // namespace slg::platform
